// The recurrence rules calendar programs write for appointments: DAILY,
// WEEKLY with or without BYDAY, MONTHLY on the same day of the month or on
// a weekday in a position (BYDAY=2TU, BYDAY=-1TU), with INTERVAL, COUNT and
// UNTIL. Expansion runs in the wall-clock time of the event's own zone.
import { addDays, dayOf, daysInMonth, mondayOf, timeOf, weekday } from "./wall-time";

const DAY_CODES = ["MO", "TU", "WE", "TH", "FR", "SA", "SU"] as const;

// How far expansion may go before it stops, whatever the rule says.
const MAX_OCCURRENCES = 520;
const MAX_WEEKS = 2000;
const MAX_MONTHS = 1200;

export interface WeekdayInRule {
  /** 1–5 from the start of the month, −1… from its end, null for every such weekday. */
  readonly position: number | null;
  /** Monday 0 … Sunday 6. */
  readonly day: number;
}

export interface RecurrenceRule {
  readonly freq: "DAILY" | "WEEKLY" | "MONTHLY";
  readonly interval: number;
  readonly count: number | null;
  /** UNTIL as written: YYYYMMDD or YYYYMMDDTHHMMSS with an optional Z. */
  readonly until: string | null;
  readonly byDay: readonly WeekdayInRule[];
}

/** The rule, or null for one this reader does not expand (the event then counts once). */
export function parseRule(value: string): RecurrenceRule | null {
  const parts = new Map(
    value
      .trim()
      .split(";")
      .map((part) => part.split("=") as [string, string?])
      .map(([key, part]) => [key.toUpperCase(), (part ?? "").toUpperCase()]),
  );
  const freq = parts.get("FREQ");
  if (freq !== "DAILY" && freq !== "WEEKLY" && freq !== "MONTHLY") return null;
  const interval = Number(parts.get("INTERVAL") ?? "1");
  const count = parts.has("COUNT") ? Number(parts.get("COUNT")) : null;
  const byDay: WeekdayInRule[] = [];
  for (const entry of (parts.get("BYDAY") ?? "").split(",").filter((item) => item !== "")) {
    const match = /^([+-]?\d{1,2})?(MO|TU|WE|TH|FR|SA|SU)$/.exec(entry);
    if (match === null) return null;
    byDay.push({ position: match[1] === undefined ? null : Number(match[1]), day: DAY_CODES.indexOf(match[2] as (typeof DAY_CODES)[number]) });
  }
  if (!Number.isInteger(interval) || interval < 1 || (count !== null && (!Number.isInteger(count) || count < 1))) return null;
  return { freq, interval, count, until: parts.get("UNTIL") ?? null, byDay };
}

/** The days of one month on which a weekday in a position falls. */
function monthDays(year: number, month: number, entry: WeekdayInRule): string[] {
  const prefix = `${year}-${String(month).padStart(2, "0")}`;
  const all: string[] = [];
  for (let day = 1; day <= daysInMonth(year, month); day += 1) {
    const date = `${prefix}-${String(day).padStart(2, "0")}`;
    if (weekday(date) === entry.day) all.push(date);
  }
  if (entry.position === null) return all;
  const picked = entry.position > 0 ? all[entry.position - 1] : all[all.length + entry.position];
  return picked === undefined ? [] : [picked];
}

/** Candidate days of period `n` (a day, a week or a month from the start's). */
function periodDays(startDay: string, rule: RecurrenceRule, n: number): string[] {
  const step = n * rule.interval;
  if (rule.freq === "DAILY") return [addDays(startDay, step)];
  if (rule.freq === "WEEKLY") {
    if (rule.byDay.length === 0) return [addDays(startDay, 7 * step)];
    const monday = addDays(mondayOf(startDay), 7 * step);
    return [...new Set(rule.byDay.map((entry) => entry.day))].sort((a, b) => a - b).map((day) => addDays(monday, day));
  }
  const months = Number(startDay.slice(5, 7)) - 1 + step;
  const year = Number(startDay.slice(0, 4)) + Math.floor(months / 12);
  const month = (months % 12) + 1;
  if (rule.byDay.length === 0) {
    const day = Number(startDay.slice(8, 10));
    return day > daysInMonth(year, month) ? [] : [`${year}-${String(month).padStart(2, "0")}-${startDay.slice(8, 10)}`];
  }
  return [...new Set(rule.byDay.flatMap((entry) => monthDays(year, month, entry)))].sort();
}

/**
 * The starts of a recurring event in its own wall-clock time, the start
 * itself first. `until` is the last allowed start in the same time;
 * `beyond` says when a start lies past the reader's horizon.
 */
export function expandRule(start: string, rule: RecurrenceRule, until: string | null, beyond: (wall: string) => boolean): string[] {
  const startDay = dayOf(start);
  const time = timeOf(start);
  const periods = rule.freq === "MONTHLY" ? MAX_MONTHS : rule.freq === "WEEKLY" ? MAX_WEEKS : MAX_WEEKS * 7;
  const starts = [start];
  const limit = Math.min(rule.count ?? MAX_OCCURRENCES, MAX_OCCURRENCES);
  for (let n = 0; n < periods && starts.length < limit; n += 1) {
    for (const day of periodDays(startDay, rule, n)) {
      const wall = `${day}T${time}`;
      if (wall <= start) continue;
      if ((until !== null && wall > until) || beyond(wall)) return starts;
      starts.push(wall);
      if (starts.length >= limit) break;
    }
  }
  return starts;
}
