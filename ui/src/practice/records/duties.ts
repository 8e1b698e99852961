// The practitioner's own duties: the chamber fee, the liability insurance
// and continuing education, with the alerts shown before they fall due.
import { daysBetween } from "../calendar/wall-time";
import { FieldError } from "../errors";
import { isDate } from "../local-time";
import { dayCount, slovakDate } from "./record-dates";
import type { RecordsScope } from "./records-scope";
import type { Education } from "./education";

const decimal = (value: number) => String(value).replace(".", ",");

export type Duty = "chamber" | "insurance" | "education";

export const dutyTexts = {
  year: "Rok nie je platný.",
  date: "Dátum úhrady nie je platný.",
  chamberOverdue: (year: number, date: string) => `Poplatok komore za rok ${year} bol splatný ${date}.`,
  chamberSoon: (year: number, date: string, days: number) => `Poplatok komore za rok ${year} je splatný ${date} (o ${dayCount(days)}).`,
  insuranceEnded: (date: string) => `Poistenie zodpovednosti skončilo ${date}.`,
  insuranceSoon: (date: string, days: number) => `Poistenie zodpovednosti končí ${date} (o ${dayCount(days)}).`,
  credits: (credits: number, target: number) => `Sústavné vzdelávanie: tento rok ${decimal(credits)} z ${decimal(target)} kreditov.`,
};

export interface DutiesOverview {
  readonly offered: Duty[];
  readonly tracked: Duty[];
  readonly chamber: { year: number; due: string; state: "paid" | "overdue" | "soon" | "ok"; paidOn: string | null };
  readonly insurance: { until: string | null; state: "missing" | "expired" | "soon" | "ok" };
  readonly alerts: string[];
}

function parsedObject(text: string): Record<string, unknown> {
  try {
    const parsed: unknown = JSON.parse(text);
    return typeof parsed === "object" && parsed !== null && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

export class Duties {
  constructor(
    private readonly scope: RecordsScope,
    private readonly education: Education,
  ) {}

  /** Year → payment date of the chamber fee. */
  chamberPaid(): Record<string, string> {
    const stored = parsedObject(this.scope.current.chamber_fee_paid);
    return Object.fromEntries(Object.entries(stored).filter((entry): entry is [string, string] => typeof entry[1] === "string"));
  }

  async setChamberFeePaid(year: number, date: string | null): Promise<void> {
    this.scope.requireEditable();
    if (!Number.isInteger(year) || year < 2000 || year > 2200) throw new FieldError("year", dutyTexts.year);
    if (date !== null && (!isDate(date) || date > this.scope.today())) throw new FieldError("date", dutyTexts.date);
    const paid = this.chamberPaid();
    if (date === null) delete paid[String(year)];
    else paid[String(year)] = date;
    await this.scope.writeSettings({ chamber_fee_paid: JSON.stringify(paid) });
    await this.scope.log("duty.chamber", null, date === null ? `${year} bez úhrady` : `${year} zaplatené ${date}`);
  }

  offered(): Duty[] {
    if (this.scope.school) return ["education"];
    return this.scope.coach ? ["insurance", "education"] : ["chamber", "insurance", "education"];
  }

  async trackDuty(duty: Duty, flag: boolean): Promise<void> {
    this.scope.requireEditable();
    const choices = parsedObject(this.scope.current.duties_tracked);
    await this.scope.writeSettings({ duties_tracked: JSON.stringify({ ...choices, [duty]: flag }) });
  }

  // Tracked unless switched off; by default only once there is something to track.
  private async tracked(): Promise<Duty[]> {
    const choices = parsedObject(this.scope.current.duties_tracked);
    const settings = this.scope.current;
    const hasData: Record<Duty, boolean> = {
      chamber: Object.keys(this.chamberPaid()).length > 0 || settings.chamber_fee_cents > 0,
      insurance: settings.insurance_until !== "",
      education: (await this.education.entries()).length > 0 || settings.education_target_credits > 0,
    };
    return this.offered().filter((duty) => (typeof choices[duty] === "boolean" ? choices[duty] : hasData[duty]));
  }

  async duties(): Promise<DutiesOverview> {
    const today = this.scope.today();
    const remindDays = this.scope.current.duties_remind_days;
    const tracked = await this.tracked();
    const chamber = this.chamberState(today, remindDays);
    const insuranceUntil = isDate(this.scope.current.insurance_until) ? this.scope.current.insurance_until : null;
    const insuranceLeft = insuranceUntil === null ? null : daysBetween(today, insuranceUntil);
    const insurance = {
      until: insuranceUntil,
      state: insuranceLeft === null ? "missing" : insuranceLeft < 0 ? "expired" : insuranceLeft <= remindDays ? "soon" : "ok",
    } as const;
    const alerts: string[] = [];
    if (tracked.includes("chamber")) {
      const due = slovakDate(chamber.due);
      if (chamber.state === "overdue" && Object.keys(this.chamberPaid()).length > 0) alerts.push(dutyTexts.chamberOverdue(chamber.year, due));
      if (chamber.state === "soon") alerts.push(dutyTexts.chamberSoon(chamber.year, due, daysBetween(today, chamber.due)));
    }
    if (tracked.includes("insurance") && insuranceUntil !== null) {
      if (insurance.state === "expired") alerts.push(dutyTexts.insuranceEnded(slovakDate(insuranceUntil)));
      if (insurance.state === "soon") alerts.push(dutyTexts.insuranceSoon(slovakDate(insuranceUntil), insuranceLeft!));
    }
    const target = this.scope.current.education_target_credits;
    if (tracked.includes("education") && today.slice(5, 7) === "12" && target > 0) {
      const credits = (await this.education.years()).find((year) => year.year === today.slice(0, 4))?.credits ?? 0;
      if (credits < target) alerts.push(dutyTexts.credits(credits, target));
    }
    return { offered: this.offered(), tracked, chamber, insurance, alerts };
  }

  private chamberState(today: string, remindDays: number): DutiesOverview["chamber"] {
    const dueDay = /^\d{2}-\d{2}$/.test(this.scope.current.chamber_fee_due) ? this.scope.current.chamber_fee_due : "01-31";
    const stateIn = (year: number) => {
      const due = `${year}-${dueDay}`;
      const paidOn = this.chamberPaid()[String(year)] ?? null;
      const left = daysBetween(today, due);
      const state = paidOn !== null ? "paid" : left < 0 ? "overdue" : left <= remindDays ? "soon" : "ok";
      return { year, due, state, paidOn } as const;
    };
    const year = Number(today.slice(0, 4));
    const current = stateIn(year);
    const next = stateIn(year + 1);
    return current.state === "paid" && next.state === "soon" ? next : current;
  }
}
