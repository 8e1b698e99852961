// The slots of a recurring series and the planning of a new one around
// public holidays and appointments already in the calendar.
import { holidayName } from "./holidays";
import { addDays, dayOf, daysInMonth, intersects, isStamp, timeOf, weekday } from "./wall-time";

export type Frequency = "weekly" | "biweekly" | "monthly";

export const FREQUENCIES: readonly Frequency[] = ["weekly", "biweekly", "monthly"];

export const FREQUENCY_LABELS: Readonly<Record<Frequency, string>> = {
  weekly: "každý týždeň",
  biweekly: "každé 2 týždne",
  monthly: "raz za mesiac",
};

export const isFrequency = (value: unknown): value is Frequency => FREQUENCIES.includes(value as Frequency);

// Planning walks at most this many slots and keeps at most this many.
const WALK_LIMIT = 120;
const KEEP_LIMIT = 60;
const DEFAULT_COUNT = 10;

/** The week-of-month position of a date: 1–4, or 5 for "the last such weekday". */
export function monthPosition(date: string): number {
  return Math.ceil(Number(date.slice(8, 10)) / 7);
}

/** Slot `k` (from 0) of a series starting at `first`. */
export function ruleSlot(first: string, freq: Frequency, k: number): string {
  if (freq === "weekly") return `${addDays(dayOf(first), 7 * k)}T${timeOf(first)}`;
  if (freq === "biweekly") return `${addDays(dayOf(first), 14 * k)}T${timeOf(first)}`;
  const months = Number(first.slice(5, 7)) - 1 + k;
  const year = Number(first.slice(0, 4)) + Math.floor(months / 12);
  const month = (months % 12) + 1;
  return `${sameWeekdayInMonth(year, month, weekday(dayOf(first)), monthPosition(dayOf(first)))}T${timeOf(first)}`;
}

function sameWeekdayInMonth(year: number, month: number, day: number, position: number): string {
  const prefix = `${year}-${String(month).padStart(2, "0")}`;
  if (position === 5) {
    const last = `${prefix}-${String(daysInMonth(year, month)).padStart(2, "0")}`;
    return addDays(last, -((weekday(last) - day + 7) % 7));
  }
  const firstOfMonth = `${prefix}-01`;
  return addDays(firstOfMonth, ((day - weekday(firstOfMonth) + 7) % 7) + 7 * (position - 1));
}

/** The first `count` rule slots. */
export function ruleSlots(first: string, freq: Frequency, count: number): string[] {
  return Array.from({ length: count }, (_, k) => ruleSlot(first, freq, k));
}

export interface SeriesRule {
  readonly freq: Frequency;
  readonly count?: number | null;
  /** The last day a slot may fall on (YYYY-MM-DD). */
  readonly until?: string | null;
  /** Slots to keep despite a holiday or a collision. */
  readonly include?: readonly string[];
}

/** An appointment already in the calendar, with the label a collision names. */
export interface BusyAppointment {
  readonly start: string;
  readonly minutes: number;
  readonly label: string;
}

export type SkipReason = "holiday" | "collision" | null;

export interface PlannedSlot {
  readonly start: string;
  readonly skip: SkipReason;
  readonly reason: string;
  readonly kept: boolean;
}

export interface SeriesPlan {
  readonly slots: readonly PlannedSlot[];
  /** The number of rule slots walked: the series' count. */
  readonly ruleCount: number;
  readonly kept: readonly string[];
}

export const COLLISION = "kolízia";

/** Plans the slots of a series; null for an invalid start or length. */
export function planSeries(start: string, minutes: number, rule: SeriesRule, busy: readonly BusyAppointment[]): SeriesPlan | null {
  if (!isStamp(start) || !Number.isFinite(minutes) || minutes <= 0) return null;
  const until = rule.until ?? null;
  const count = rule.count ?? (until === null ? DEFAULT_COUNT : null);
  const include = new Set(rule.include ?? []);
  const slots: PlannedSlot[] = [];
  const kept: string[] = [];
  for (let k = 0; k < WALK_LIMIT; k += 1) {
    const slot = ruleSlot(start, rule.freq, k);
    if (until !== null && dayOf(slot) > until) break;
    if ((count !== null && kept.length >= count) || kept.length >= KEEP_LIMIT) break;
    const holiday = holidayName(dayOf(slot));
    const collision = holiday === null ? busy.find((other) => intersects(slot, minutes, other.start, other.minutes)) : undefined;
    const skip: SkipReason = holiday !== null ? "holiday" : collision !== undefined ? "collision" : null;
    const reason = holiday ?? (collision === undefined ? "" : collision.label === "" ? COLLISION : `${COLLISION} – ${collision.label}`);
    const keep = skip === null || include.has(slot);
    slots.push({ start: slot, skip, reason, kept: keep });
    if (keep) kept.push(slot);
  }
  return { slots, ruleCount: slots.length, kept };
}
