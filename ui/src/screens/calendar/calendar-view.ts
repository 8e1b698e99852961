// What the calendar screens show for a view and a day: the days, the range
// to load, the title, the hours of the grid and where an appointment sits.
import { initials } from "../../app/client-view";
import type { NamedAppointment } from "../../practice/calendar/appointments";
import { BLOCK_KINDS, type BlockRow } from "../../practice/calendar/rows";
import { addDays, addMinutes, dayOf, daysInMonth, minuteOfDay, mondayOf, slovakDate, timeOf } from "../../practice/calendar/wall-time";
import type { WorkWeek } from "../../practice/calendar/work-settings";

export type CalendarView = "day" | "week" | "month";

export const VIEW_LABELS: Readonly<Record<CalendarView, string>> = { day: "Deň", week: "Týždeň", month: "Mesiac" };

export const isView = (value: string): value is CalendarView => value === "day" || value === "week" || value === "month";

const MONTHS = ["január", "február", "marec", "apríl", "máj", "jún", "júl", "august", "september", "október", "november", "december"];
export const WEEKDAY_NAMES = ["pondelok", "utorok", "streda", "štvrtok", "piatok", "sobota", "nedeľa"];

export { STATUS_LABELS } from "../../practice/calendar/rows";

/** The days the view shows around `day`: one, a week from Monday, or six weeks covering the month. */
export function viewDays(view: CalendarView, day: string): string[] {
  if (view === "day") return [day];
  if (view === "week") return Array.from({ length: 7 }, (_, i) => addDays(mondayOf(day), i));
  const first = mondayOf(`${day.slice(0, 8)}01`);
  return Array.from({ length: 42 }, (_, i) => addDays(first, i));
}

/** The day an arrow key or the "back" and "forward" buttons lead to. */
export function stepped(view: CalendarView, day: string, direction: -1 | 1): string {
  if (view === "day") return addDays(day, direction);
  if (view === "week") return addDays(day, 7 * direction);
  const year = Number(day.slice(0, 4));
  const month = Number(day.slice(5, 7)) - 1 + direction;
  const target = new Date(Date.UTC(year, month, 1));
  const y = target.getUTCFullYear();
  const m = target.getUTCMonth() + 1;
  const d = Math.min(Number(day.slice(8, 10)), daysInMonth(y, m));
  return `${y}-${String(m).padStart(2, "0")}-${String(d).padStart(2, "0")}`;
}

export function viewTitle(view: CalendarView, day: string): string {
  if (view === "day") return `${WEEKDAY_NAMES[(new Date(`${day}T12:00:00Z`).getUTCDay() + 6) % 7]} ${slovakDate(day)}`;
  if (view === "month") return `${MONTHS[Number(day.slice(5, 7)) - 1]} ${day.slice(0, 4)}`;
  const days = viewDays("week", day);
  return `${slovakDate(days[0]!)} – ${slovakDate(days[6]!)}`;
}

/** The hours the grid shows: the working week's, widened to what the shown appointments need. */
export function gridHours(week: WorkWeek, appointments: readonly NamedAppointment[]): { from: number; to: number } {
  const windows = week.filter((day) => day !== null);
  let from = Math.min(7, ...windows.map((day) => Math.floor(minuteOfDay(day!.from) / 60)));
  let to = Math.max(19, ...windows.map((day) => Math.ceil(minuteOfDay(day!.to) / 60)));
  for (const row of appointments) {
    from = Math.min(from, Math.floor(minuteOfDay(timeOf(row.start)) / 60));
    const end = addMinutes(row.start, row.minutes);
    to = Math.max(to, dayOf(end) === dayOf(row.start) ? Math.ceil(minuteOfDay(timeOf(end)) / 60) : 24);
  }
  return { from, to };
}

/**
 * The name an appointment shows: "Jana N." (short) or "Jana Nová" (full),
 * with the partner's after "+"; in discreet mode only the initials.
 */
export function appointmentLabel(row: NamedAppointment, names: string, discreet = false): string {
  const name = (first: string, last: string) =>
    discreet ? initials({ first_name: first, last_name: last }) : names === "full" ? `${first} ${last}` : `${first} ${last.slice(0, 1)}.`;
  const main = name(row.first_name, row.last_name);
  return row.partner_first === null ? main : `${main} + ${name(row.partner_first, row.partner_last ?? "")}`;
}

export interface Placed<T> {
  readonly item: T;
  readonly lane: number;
  readonly lanes: number;
}

/** Side-by-side lanes for appointments of one day that overlap. */
export function lanes<T extends { readonly start: string; readonly minutes: number }>(items: readonly T[]): Placed<T>[] {
  const sorted = [...items].sort((a, b) => (a.start < b.start ? -1 : a.start > b.start ? 1 : 0));
  const placed: { item: T; lane: number; group: number }[] = [];
  const ends: string[] = [];
  let group = 0;
  let groupEnd = "";
  const groupLanes = new Map<number, number>();
  for (const item of sorted) {
    if (item.start >= groupEnd) {
      group += 1;
      ends.length = 0;
    }
    let lane = ends.findIndex((end) => end <= item.start);
    if (lane < 0) lane = ends.length;
    ends[lane] = addMinutes(item.start, item.minutes);
    groupEnd = [groupEnd, ends[lane]!].sort().at(-1)!;
    groupLanes.set(group, Math.max(groupLanes.get(group) ?? 0, lane + 1));
    placed.push({ item, lane, group });
  }
  return placed.map(({ item, lane, group: g }) => ({ item, lane, lanes: groupLanes.get(g) ?? 1 }));
}

/** The part of a block that falls on a day, as minutes from midnight. */
export function blockOnDay(block: BlockRow, day: string): { from: number; to: number; label: string } | null {
  const dayStart = `${day}T00:00`;
  const dayEnd = `${addDays(day, 1)}T00:00`;
  if (block.stop <= dayStart || block.start >= dayEnd) return null;
  const from = block.start <= dayStart ? 0 : minuteOfDay(timeOf(block.start));
  const to = block.stop >= dayEnd ? 1440 : minuteOfDay(timeOf(block.stop));
  return { from, to, label: block.note === "" ? BLOCK_KINDS[block.kind] : `${BLOCK_KINDS[block.kind]} – ${block.note}` };
}
