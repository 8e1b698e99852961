// The birth-number helper: a Slovak birth number fills the birth date. The
// number itself is never stored; only the date it names is.
import { FieldError } from "../errors";
import { isDate } from "../local-time";

export const birthNumberTexts = {
  length: "Rodné číslo má 9 alebo 10 číslic (RRMMDD/XXXX).",
  nineDigits: "Deväťmiestne rodné číslo majú len ľudia narodení pred rokom 1954.",
  noSuchDay: "Dátum v rodnom čísle neexistuje.",
  future: "Dátum v rodnom čísle je v budúcnosti.",
  checksum: "Kontrolný súčet nesedí – skontrolujte preklep.",
  filled: "Platné – dátum narodenia doplnený. Rodné číslo sa neukladá.",
};

const FIELD = "birth_number";

const two = (n: number) => String(n).padStart(2, "0");

/** The birth date (YYYY-MM-DD) that a birth number names, checked against `today`. */
export function birthDateOf(typed: string, today: string): string {
  const digits = typed.replace(/[ /]/g, "");
  if (!/^\d{9,10}$/.test(digits)) throw new FieldError(FIELD, birthNumberTexts.length);
  const yy = Number(digits.slice(0, 2));
  let month = Number(digits.slice(2, 4));
  const day = Number(digits.slice(4, 6));
  // Women have 50 added to the month, and 20 more is added when a day's numbers run out.
  if (month > 50) month -= 50;
  if (month > 20) month -= 20;
  let year: number;
  if (digits.length === 9) {
    if (yy >= 54) throw new FieldError(FIELD, birthNumberTexts.nineDigits);
    year = 1900 + yy;
  } else {
    year = yy < 54 ? 2000 + yy : 1900 + yy;
  }
  const date = `${year}-${two(month)}-${two(day)}`;
  if (!isDate(date)) throw new FieldError(FIELD, birthNumberTexts.noSuchDay);
  if (date > today) throw new FieldError(FIELD, birthNumberTexts.future);
  if (digits.length === 10 && !checksumHolds(digits)) throw new FieldError(FIELD, birthNumberTexts.checksum);
  return date;
}

// The whole number divides by 11, or the first nine digits leave 10 and the last digit is 0.
function checksumHolds(digits: string): boolean {
  if (BigInt(digits) % 11n === 0n) return true;
  return Number(digits.slice(0, 9)) % 11 === 10 && digits.endsWith("0");
}
