// Free times for a session: working hours, holidays, the break around other
// sessions, blocks, the windows kept for new clients and the client's own
// preferences decide which starts are offered, best first.
import { holidayName } from "./holidays";
import type { WorkSettings } from "./work-settings";
import { addDays, addMinutes, dayOf, intersects, minuteOfDay, minutesBetween, stampAt, timeOf, weekday } from "./wall-time";

export const freeTimeTexts = {
  none: "V najbližších 4 týždňoch sa voľný čas nenašiel – skontrolujte pracovnú dobu (Nastavenia › Kalendár).",
};

/** When a client would rather come. */
export interface SlotPreferences {
  /** Windows per weekday, Monday = 1 … Sunday = 7. */
  readonly times?: readonly { readonly day: number; readonly from: string; readonly to: string }[];
  /** Weekdays, Monday = 0. */
  readonly days?: readonly number[];
  readonly from?: string;
  readonly to?: string;
}

export interface FreeTimeRequest {
  readonly minutes: number;
  readonly grid?: number;
  readonly count?: number;
  /** No start before this; now by default. */
  readonly after?: string;
  readonly horizonDays?: number;
  readonly preferences?: SlotPreferences | null;
  readonly newClient?: boolean;
}

/** A time held: an appointment (already widened by the break) or a block. */
export interface Busy {
  readonly start: string;
  readonly minutes: number;
}

export interface FreeSlot {
  readonly start: string;
  readonly reserved: boolean;
  readonly preferred: boolean;
  readonly rank: number;
}

const hasPreferences = (preferences: SlotPreferences | null | undefined): preferences is SlotPreferences =>
  preferences != null &&
  ((preferences.times?.length ?? 0) > 0 || (preferences.days?.length ?? 0) > 0 || (preferences.from ?? "") !== "" || (preferences.to ?? "") !== "");

/** Whether a session fits every preference the client gave. */
export function fitsPreferences(start: string, minutes: number, preferences: SlotPreferences): boolean {
  const day = weekday(dayOf(start));
  const from = minuteOfDay(timeOf(start));
  const to = from + minutes;
  const times = preferences.times ?? [];
  if (times.length > 0 && !times.some((window) => window.day === day + 1 && minuteOfDay(window.from) <= from && to <= minuteOfDay(window.to))) return false;
  if ((preferences.days?.length ?? 0) > 0 && !preferences.days!.includes(day)) return false;
  if ((preferences.from ?? "") !== "" && from < minuteOfDay(preferences.from!)) return false;
  if ((preferences.to ?? "") !== "" && to > minuteOfDay(preferences.to!)) return false;
  return true;
}

const byRank = (a: FreeSlot, b: FreeSlot) => a.rank - b.rank || (a.start < b.start ? -1 : a.start > b.start ? 1 : 0);

/** Free starts by the rules above; `busy` holds appointments widened by the break, and blocks. */
export function freeSlotsAmong(request: FreeTimeRequest, work: WorkSettings, busy: readonly Busy[], now: string): FreeSlot[] {
  const grid = request.grid ?? 30;
  const count = request.count ?? 3;
  const after = request.after ?? now;
  const preferences = hasPreferences(request.preferences) ? request.preferences : null;
  const newClient = request.newClient === true;
  const days: FreeSlot[][] = [];
  for (let offset = 0; offset < (request.horizonDays ?? 28); offset += 1) {
    const day = addDays(dayOf(after), offset);
    const hours = work.hours[weekday(day)] ?? null;
    if (hours === null || holidayName(day) !== null) continue;
    const reserved = work.reserved.filter((window) => window.day === weekday(day));
    const inWindow = (start: string, window: { from: string; to: string }) =>
      minuteOfDay(window.from) <= minuteOfDay(timeOf(start)) && minuteOfDay(timeOf(start)) + request.minutes <= minuteOfDay(window.to);
    const touchesWindow = (start: string, window: { from: string; to: string }) =>
      intersects(start, request.minutes, stampAt(day, minuteOfDay(window.from)), minuteOfDay(window.to) - minuteOfDay(window.from));
    const candidates: FreeSlot[] = [];
    const end = minuteOfDay(hours.to);
    for (let minute = Math.ceil(minuteOfDay(hours.from) / grid) * grid; minute + request.minutes <= end; minute += grid) {
      const start = stampAt(day, minute);
      if (start < after) continue;
      if (busy.some((held) => intersects(start, request.minutes, held.start, held.minutes))) continue;
      if (!newClient && reserved.some((window) => touchesWindow(start, window))) continue;
      const isReserved = reserved.some((window) => inWindow(start, window));
      const preferred = preferences !== null && fitsPreferences(start, request.minutes, preferences);
      candidates.push({ start, reserved: isReserved, preferred, rank: (preferred ? 0 : 2) + (newClient && isReserved ? 0 : 1) });
    }
    if (candidates.length > 0) days.push(candidates);
  }
  const best = days.map((candidates) => [...candidates].sort(byRank)[0]!).sort(byRank);
  const picked = best.slice(0, count);
  for (const candidates of days) {
    for (const candidate of candidates) {
      if (picked.length >= count) break;
      if (!picked.includes(candidate)) picked.push(candidate);
    }
  }
  return picked.sort(byRank).slice(0, count);
}

/** An appointment held with the break before and after it. */
export const withBreak = (appointment: Busy, breakMinutes: number): Busy => ({
  start: addMinutes(appointment.start, -breakMinutes),
  minutes: appointment.minutes + 2 * breakMinutes,
});

/** A block as held time. */
export const blockBusy = (block: { readonly start: string; readonly stop: string }): Busy => ({
  start: block.start,
  minutes: minutesBetween(block.start, block.stop),
});

/** Text preferences from a first phone call: "Po, St po 16:00", "popoludní", "dopoludnia". */
export function preferencesFromText(text: string): SlotPreferences {
  const lower = text.toLowerCase();
  const names = ["po", "ut", "st", "št", "pi"];
  const days = names.flatMap((name, day) => (new RegExp(`(^|[^\\p{L}])${name}([^\\p{L}]|$)`, "u").test(lower.replace(/po\s+\d{1,2}:\d{2}/g, "")) ? [day] : []));
  const after = /po\s+(\d{1,2}):(\d{2})/.exec(lower);
  const from = after !== null ? `${after[1]!.padStart(2, "0")}:${after[2]}` : /popoludní/.test(lower) ? "12:00" : undefined;
  const to = /dopoludnia/.test(lower) && !/popoludní/.test(lower) ? "12:00" : undefined;
  return { ...(days.length > 0 ? { days } : {}), ...(from === undefined ? {} : { from }), ...(to === undefined ? {} : { to }) };
}
