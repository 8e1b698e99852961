// Public holidays of Slovakia: the fixed days with the years they apply in,
// and Good Friday and Easter Monday around the Gregorian Easter Sunday.
import { addDays } from "./wall-time";

interface FixedHoliday {
  readonly day: string;
  readonly name: string;
  readonly applies?: (year: number) => boolean;
}

const FIXED: readonly FixedHoliday[] = [
  { day: "01-01", name: "Deň vzniku Slovenskej republiky" },
  { day: "01-06", name: "Zjavenie Pána" },
  { day: "05-01", name: "Sviatok práce" },
  { day: "05-08", name: "Deň víťazstva nad fašizmom", applies: (year) => year !== 2026 },
  { day: "07-05", name: "Sviatok svätého Cyrila a Metoda" },
  { day: "08-29", name: "Výročie SNP" },
  { day: "09-01", name: "Deň Ústavy SR", applies: (year) => year <= 2023 },
  { day: "09-15", name: "Sedembolestná Panna Mária", applies: (year) => year !== 2026 },
  { day: "11-01", name: "Sviatok Všetkých svätých" },
  { day: "11-17", name: "Deň boja za slobodu a demokraciu", applies: (year) => year <= 2024 },
  { day: "12-24", name: "Štedrý deň" },
  { day: "12-25", name: "Prvý sviatok vianočný" },
  { day: "12-26", name: "Druhý sviatok vianočný" },
];

/** Easter Sunday of the Gregorian calendar (the anonymous algorithm), as YYYY-MM-DD. */
export function easterSunday(year: number): string {
  const a = year % 19;
  const b = Math.floor(year / 100);
  const c = year % 100;
  const d = Math.floor(b / 4);
  const e = b % 4;
  const f = Math.floor((b + 8) / 25);
  const g = Math.floor((b - f + 1) / 3);
  const h = (19 * a + b - d - g + 15) % 30;
  const i = Math.floor(c / 4);
  const k = c % 4;
  const l = (32 + 2 * e + 2 * i - h - k) % 7;
  const m = Math.floor((a + 11 * h + 22 * l) / 451);
  const month = Math.floor((h + l - 7 * m + 114) / 31);
  const day = ((h + l - 7 * m + 114) % 31) + 1;
  return `${year}-${String(month).padStart(2, "0")}-${String(day).padStart(2, "0")}`;
}

const byYear = new Map<number, ReadonlyMap<string, string>>();

/** The year's holidays, date → name; computed once per year. */
export function holidaysOf(year: number): ReadonlyMap<string, string> {
  const known = byYear.get(year);
  if (known !== undefined) return known;
  const easter = easterSunday(year);
  const days = new Map<string, string>();
  for (const holiday of FIXED) {
    if (holiday.applies === undefined || holiday.applies(year)) days.set(`${year}-${holiday.day}`, holiday.name);
  }
  days.set(addDays(easter, -2), "Veľký piatok");
  days.set(addDays(easter, 1), "Veľkonočný pondelok");
  byYear.set(year, days);
  return days;
}

/** The name of the public holiday on that date, or null on a working day. */
export function holidayName(date: string): string | null {
  return holidaysOf(Number(date.slice(0, 4))).get(date.slice(0, 10)) ?? null;
}
