// The periods the register is read by: a day, a week from Monday, a month
// and the school year from 1 September to 31 August, with the labels the
// journal and the file names carry.
import { addDays, daysInMonth, mondayOf, slovakDate } from "../calendar/wall-time";
import { MONTH_NAMES } from "../records/record-dates";

export type PeriodKind = "day" | "week" | "month" | "schoolYear";

export interface Period {
  readonly from: string;
  /** The last day, included. */
  readonly to: string;
}

const two = (n: number) => String(n).padStart(2, "0");

export function periodOf(kind: PeriodKind, date: string): Period {
  const year = Number(date.slice(0, 4));
  const month = Number(date.slice(5, 7));
  switch (kind) {
    case "day":
      return { from: date, to: date };
    case "week": {
      const monday = mondayOf(date);
      return { from: monday, to: addDays(monday, 6) };
    }
    case "month":
      return { from: `${year}-${two(month)}-01`, to: `${year}-${two(month)}-${two(daysInMonth(year, month))}` };
    case "schoolYear": {
      const start = month >= 9 ? year : year - 1;
      return { from: `${start}-09-01`, to: `${start + 1}-08-31` };
    }
  }
}

/** "3. 3. 2026", "marec 2026", "2025/2026", or "2. 3. 2026 – 8. 3. 2026". */
export function periodLabel({ from, to }: Period): string {
  if (from === to) return slovakDate(from);
  const year = Number(from.slice(0, 4));
  if (from.endsWith("-09-01") && to === `${year + 1}-08-31`) return `${year}/${year + 1}`;
  const month = periodOf("month", from);
  if (month.from === from && month.to === to) return `${MONTH_NAMES[Number(from.slice(5, 7)) - 1]} ${year}`;
  return `${slovakDate(from)} – ${slovakDate(to)}`;
}

/** The period as a part of a file name: "2026-03-02", "2026-03", "2025-2026" or "2026-03-02-2026-03-08". */
export function periodFilePart({ from, to }: Period): string {
  if (from === to) return from;
  const year = Number(from.slice(0, 4));
  if (from.endsWith("-09-01") && to === `${year + 1}-08-31`) return `${year}-${year + 1}`;
  const month = periodOf("month", from);
  if (month.from === from && month.to === to) return from.slice(0, 7);
  return `${from}-${to}`;
}
