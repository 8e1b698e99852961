// The reports a practice owes to the state and its founder, each reminded
// from some days before its due day until some days after it, as long as its
// feature switch is on.
import { addDays, daysBetween, daysInMonth } from "../calendar/wall-time";
import type { Mode } from "../professions";
import type { FeatureId } from "../settings/features";
import { dayCount, MONTH_NAMES, slovakDate } from "./record-dates";

export interface ReportReminder {
  readonly feature: FeatureId;
  readonly due: string;
  /** Negative once the due day has passed. */
  readonly daysLeft: number;
  readonly text: string;
}

export interface ReminderFacts {
  readonly today: string;
  readonly mode: Mode;
  readonly ico: string;
  readonly featureOn: (id: FeatureId) => boolean;
  /** Register records of [from, to] not yet transcribed into the state register. */
  readonly untranscribed: (from: string, to: string) => Promise<number>;
}

export const reminderTexts = {
  untranscribed: (month: string, count: number) => `Neprepísané výkony do EvuPP za ${month}: ${count}`,
  statistics: "Štatistický výkaz 5-01 za školský rok",
  guideline: "Skontrolujte nové usmernenie k EvuPP na nový školský rok",
  financing: "Údaje z EvuPP pre financovanie",
  shared: (month: string) => `Mesačný výkaz spoločného odborníka za ${month}`,
  plan: "Plán práce na nový školský rok",
  final: "Záverečná správa za školský rok",
  einvoices: "Pripravte sa na príjem elektronických faktúr",
  ending: (due: string, days: number) => ` – ${slovakDate(due)} (${distance(days)}).`,
};

function distance(days: number): string {
  if (days < 0) return `termín bol ${dayCount(-days)} dozadu`;
  return days === 0 ? "termín je dnes" : `o ${dayCount(days)}`;
}

const two = (n: number) => String(n).padStart(2, "0");
const lastDayOf = (year: number, month: number) => `${year}-${two(month)}-${two(daysInMonth(year, month))}`;

interface Deadline {
  readonly feature: FeatureId;
  readonly due: string;
  readonly before: number;
  readonly after: number;
  readonly text: string;
}

/** A deadline of each of the years around today, for reports due on the same day every year. */
function yearly(today: string, feature: FeatureId, monthDay: string, before: number, after: number, text: string): Deadline[] {
  const year = Number(today.slice(0, 4));
  return [year - 1, year, year + 1].map((each) => ({ feature, due: `${each}-${monthDay}`, before, after, text }));
}

/** The shared specialist's report of a month: by the 10th of the next one, September's by 31 October. */
function sharedReports(today: string): Deadline[] {
  const deadlines: Deadline[] = [];
  const year = Number(today.slice(0, 4));
  for (let back = -2; back <= 1; back++) {
    const index = year * 12 + Number(today.slice(5, 7)) - 1 + back;
    const [reportYear, reportMonth] = [Math.floor(index / 12), (index % 12) + 1];
    const next = index + 1;
    const due = reportMonth === 9 ? `${reportYear}-10-31` : `${Math.floor(next / 12)}-${two((next % 12) + 1)}-10`;
    deadlines.push({ feature: "reports.shared", due, before: 31, after: 10, text: reminderTexts.shared(MONTH_NAMES[reportMonth - 1]!) });
  }
  return deadlines;
}

async function untranscribedReports(facts: ReminderFacts): Promise<Deadline[]> {
  const year = Number(facts.today.slice(0, 4));
  const month = Number(facts.today.slice(5, 7));
  const thisMonth = { from: `${year}-${two(month)}-01`, to: lastDayOf(year, month) };
  const previousEnd = addDays(thisMonth.from, -1);
  const previous = { from: `${previousEnd.slice(0, 8)}01`, to: previousEnd };
  const deadlines: Deadline[] = [];
  for (const [period, before, after] of [
    [thisMonth, 4, 0],
    [previous, 0, 10],
  ] as const) {
    const left = daysBetween(facts.today, period.to);
    if (left > before || left < -after) continue;
    const count = await facts.untranscribed(period.from, period.to);
    if (count === 0) continue;
    const name = MONTH_NAMES[Number(period.from.slice(5, 7)) - 1]!;
    deadlines.push({ feature: "reports.evupp-month", due: period.to, before, after, text: reminderTexts.untranscribed(name, count) });
  }
  return deadlines;
}

async function deadlinesOf(facts: ReminderFacts): Promise<Deadline[]> {
  const { today, mode } = facts;
  const deadlines: Deadline[] = [];
  if (mode === "cpp") {
    deadlines.push(
      ...(await untranscribedReports(facts)),
      ...yearly(today, "reports.501", "09-15", 31, 7, reminderTexts.statistics),
      ...yearly(today, "reports.evupp-guideline", "09-30", 29, 0, reminderTexts.guideline),
      ...yearly(today, "reports.evupp-data", "09-30", 29, 7, reminderTexts.financing),
    );
  }
  if (mode === "school" || mode === "cpp") deadlines.push(...sharedReports(today));
  if (mode === "school") {
    deadlines.push(...yearly(today, "reports.plan", "09-30", 29, 0, reminderTexts.plan), ...yearly(today, "reports.final", "06-30", 29, 0, reminderTexts.final));
  }
  if (mode === "private" && facts.ico.trim() !== "") {
    deadlines.push({ feature: "reports.efaktura", due: "2026-12-31", before: 61, after: 0, text: reminderTexts.einvoices });
  }
  return deadlines;
}

/** The reminders due around today, soonest first. */
export async function reportReminders(facts: ReminderFacts): Promise<ReportReminder[]> {
  return (await deadlinesOf(facts))
    .filter((deadline) => facts.featureOn(deadline.feature))
    .map((deadline) => ({ deadline, daysLeft: daysBetween(facts.today, deadline.due) }))
    .filter(({ deadline, daysLeft }) => daysLeft <= deadline.before && daysLeft >= -deadline.after)
    .sort((a, b) => a.daysLeft - b.daysLeft)
    .map(({ deadline, daysLeft }) => ({
      feature: deadline.feature,
      due: deadline.due,
      daysLeft,
      text: deadline.text + reminderTexts.ending(deadline.due, daysLeft),
    }));
}

/** What a practice tells the reminders. */
export interface ReminderSource {
  today(): string;
  readonly mode: Mode;
  readonly current: { readonly ico: string };
  featureOn(id: FeatureId): boolean;
  readonly register: { untranscribed(from: string, to: string): Promise<number> };
}

export function practiceReminders(practice: ReminderSource): Promise<ReportReminder[]> {
  return reportReminders({
    today: practice.today(),
    mode: practice.mode,
    ico: practice.current.ico,
    featureOn: (id) => practice.featureOn(id),
    untranscribed: (from, to) => practice.register.untranscribed(from, to),
  });
}
