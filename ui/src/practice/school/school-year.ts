// The school year runs from 1 September to 31 August and is labelled by its
// two calendar years ("2025/2026"); the work plan's months and the request
// numbers are both counted within it.

export interface SchoolYear {
  /** The calendar year of its September. */
  readonly first: number;
  /** "2025/2026". */
  readonly label: string;
}

export function schoolYearOf(date: string): SchoolYear {
  const year = Number(date.slice(0, 4));
  const first = Number(date.slice(5, 7)) >= 9 ? year : year - 1;
  return schoolYear(first);
}

export function schoolYear(first: number): SchoolYear {
  return { first, label: `${first}/${first + 1}` };
}

export function schoolYearRange(year: SchoolYear): { from: string; to: string } {
  return { from: `${year.first}-09-01`, to: `${year.first + 1}-08-31` };
}

/** The request-number prefix of a school year: "25/26-" for 2025/2026. */
export function requestPrefix(year: SchoolYear): string {
  const two = (value: number) => String(value % 100).padStart(2, "0");
  return `${two(year.first)}/${two(year.first + 1)}-`;
}

export const MONTH_NAMES = [
  "január",
  "február",
  "marec",
  "apríl",
  "máj",
  "jún",
  "júl",
  "august",
  "september",
  "október",
  "november",
  "december",
] as const;

const MAIN = "Hlavné úlohy";
const WHOLE_YEAR = "Celoročne";

/** The work plan's months of a school year: main tasks, whole-year tasks, then September to August. */
export function planMonths(year: SchoolYear): string[] {
  const months = [`${year.first}-main`, `${year.first}-year`];
  for (let index = 0; index < 12; index += 1) {
    const month = ((index + 8) % 12) + 1;
    const calendarYear = month >= 9 ? year.first : year.first + 1;
    months.push(`${calendarYear}-${String(month).padStart(2, "0")}`);
  }
  return months;
}

export function isPlanMonth(month: string): boolean {
  return /^\d{4}-(main|year|0[1-9]|1[0-2])$/.test(month);
}

/** "september 2026", or the main-tasks and whole-year labels. */
export function monthLabel(month: string): string {
  const [year, part] = month.split("-");
  if (part === "main") return MAIN;
  if (part === "year") return WHOLE_YEAR;
  return `${MONTH_NAMES[Number(part) - 1]} ${year}`;
}

/** The school year a plan month belongs to. */
export function planMonthYear(month: string): SchoolYear {
  const [year, part] = month.split("-");
  return part === "main" || part === "year" ? schoolYear(Number(year)) : schoolYearOf(`${month}-01`);
}
