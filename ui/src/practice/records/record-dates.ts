// Date arithmetic of the official records: legal periods in years and
// months, and the D. M. YYYY form the law's texts use.
import { counted } from "../../core/plural";
import { daysInMonth } from "../calendar/wall-time";

const two = (n: number) => String(n).padStart(2, "0");

/** The same day `months` later, clamped to the month's last day (31 January + 1 month = 28/29 February). */
export function addMonths(date: string, months: number): string {
  const year = Number(date.slice(0, 4));
  const month = Number(date.slice(5, 7)) - 1 + months;
  const targetYear = year + Math.floor(month / 12);
  const targetMonth = (month % 12 + 12) % 12 + 1;
  const day = Math.min(Number(date.slice(8, 10)), daysInMonth(targetYear, targetMonth));
  return `${targetYear}-${two(targetMonth)}-${two(day)}`;
}

/** The same day `years` later; a period from 29 February ends on 28 February. */
export function addYears(date: string, years: number): string {
  return addMonths(date, years * 12);
}

/** 1 January of the year after the date. */
export function newYearAfter(date: string): string {
  return `${Number(date.slice(0, 4)) + 1}-01-01`;
}

/** "1 deň", "3 dni", "7 dní". */
export function dayCount(days: number): string {
  return counted(days, ["deň", "dni", "dní"]);
}

export { slovakDate } from "../calendar/wall-time";

export const MONTH_NAMES = ["január", "február", "marec", "apríl", "máj", "jún", "júl", "august", "september", "október", "november", "december"] as const;
