// Arithmetic on the practice's wall-clock texts (YYYY-MM-DD and
// YYYY-MM-DDTHH:MM). Days are counted on a UTC calendar, so a change of
// summer time never shifts a date or an hour.

const STAMP = /^(\d{4})-(\d{2})-(\d{2})T([01]\d|2[0-3]):([0-5]\d)$/;

const two = (n: number) => String(n).padStart(2, "0");

export const MINUTES_PER_DAY = 1440;

/** Whether the text is YYYY-MM-DDTHH:MM naming a minute that exists. */
export function isStamp(text: string): boolean {
  const match = STAMP.exec(text);
  if (match === null) return false;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(Date.UTC(year, month - 1, day));
  return date.getUTCFullYear() === year && date.getUTCMonth() === month - 1 && date.getUTCDate() === day;
}

function utcDay(date: string): Date {
  return new Date(Date.UTC(Number(date.slice(0, 4)), Number(date.slice(5, 7)) - 1, Number(date.slice(8, 10))));
}

function dateText(day: Date): string {
  return `${day.getUTCFullYear()}-${two(day.getUTCMonth() + 1)}-${two(day.getUTCDate())}`;
}

export function addDays(date: string, days: number): string {
  const day = utcDay(date);
  day.setUTCDate(day.getUTCDate() + days);
  return dateText(day);
}

/** Days from `from` to `to`; negative when `to` is earlier. */
export function daysBetween(from: string, to: string): number {
  return Math.round((utcDay(to).getTime() - utcDay(from).getTime()) / 86_400_000);
}

/** Monday 0 … Sunday 6. */
export function weekday(date: string): number {
  return (utcDay(date).getUTCDay() + 6) % 7;
}

/** The Monday of the date's week. */
export function mondayOf(date: string): string {
  return addDays(date, -weekday(date));
}

export function daysInMonth(year: number, month: number): number {
  return new Date(Date.UTC(year, month, 0)).getUTCDate();
}

export const dayOf = (stamp: string): string => stamp.slice(0, 10);
export const timeOf = (stamp: string): string => stamp.slice(11, 16);

/** Minutes since midnight of an HH:MM text. */
export function minuteOfDay(time: string): number {
  return Number(time.slice(0, 2)) * 60 + Number(time.slice(3, 5));
}

export function clockText(minute: number): string {
  return `${two(Math.floor(minute / 60))}:${two(minute % 60)}`;
}

export function stampAt(date: string, minute: number): string {
  return addMinutes(`${date}T00:00`, minute);
}

export function addMinutes(stamp: string, minutes: number): string {
  const moment = new Date(utcDay(stamp).getTime() + (minuteOfDay(timeOf(stamp)) + minutes) * 60_000);
  return `${dateText(moment)}T${two(moment.getUTCHours())}:${two(moment.getUTCMinutes())}`;
}

/** Minutes from `from` to `to`. */
export function minutesBetween(from: string, to: string): number {
  return daysBetween(dayOf(from), dayOf(to)) * MINUTES_PER_DAY + minuteOfDay(timeOf(to)) - minuteOfDay(timeOf(from));
}

/** Whether [aStart, aStart + aMinutes) and [bStart, bStart + bMinutes) share a minute. */
export function intersects(aStart: string, aMinutes: number, bStart: string, bMinutes: number): boolean {
  return aStart < addMinutes(bStart, bMinutes) && bStart < addMinutes(aStart, aMinutes);
}

/** The time rounded to the nearest multiple of `step` minutes within its day (never past 23:59). */
export function snapped(stamp: string, step: number): string {
  const minute = minuteOfDay(timeOf(stamp));
  const rounded = Math.min(Math.round(minute / step) * step, MINUTES_PER_DAY - step);
  return stampAt(dayOf(stamp), rounded);
}

/** The time rounded up to a multiple of `step` minutes (it may move to the next day). */
export function roundedUp(stamp: string, step: number): string {
  const minute = minuteOfDay(timeOf(stamp));
  return stampAt(dayOf(stamp), Math.ceil(minute / step) * step);
}

/** D. M. YYYY */
export function slovakDate(date: string): string {
  return `${Number(date.slice(8, 10))}. ${Number(date.slice(5, 7))}. ${date.slice(0, 4)}`;
}

export const WEEKDAY_SHORT = ["po", "ut", "st", "št", "pi", "so", "ne"] as const;

/** "po 6. 4. 2026 o 10:00" */
export function slovakStart(stamp: string): string {
  return `${WEEKDAY_SHORT[weekday(dayOf(stamp))]} ${slovakDate(dayOf(stamp))} o ${timeOf(stamp)}`;
}
