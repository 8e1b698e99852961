// Money is whole euro cents from the moment it is read until it is written
// out: no amount ever passes through a floating-point euro value.

const MAX_WHOLE_DIGITS = 12;

/**
 * An amount as people and banks write it ("55,55", "1 234,5", "1.234,50",
 * "1,234.50 EUR", "-3"): spaces, "EUR" and "€" are dropped, the later of ","
 * and "." is the decimal separator and the other separates thousands; the
 * value is rounded half up to whole cents. Null when it is no amount.
 */
export function parseCents(text: string): number | null {
  const bare = text.replace(/[\s\u00a0\u202f]|EUR|€/gi, "");
  const match = /^([+-]?)([0-9.,]+)$/.exec(bare);
  if (match === null || !/\d/.test(match[2]!)) return null;
  const digits = match[2]!;
  const point = Math.max(digits.lastIndexOf(","), digits.lastIndexOf("."));
  const whole = (point < 0 ? digits : digits.slice(0, point)).replace(/[.,]/g, "");
  const fraction = point < 0 ? "" : digits.slice(point + 1);
  if (whole.length > MAX_WHOLE_DIGITS) return null;
  const padded = `${fraction}000`;
  let cents = Number(whole || "0") * 100 + Number(padded.slice(0, 2));
  if (Number(padded[2]) >= 5) cents += 1;
  return match[1] === "-" && cents !== 0 ? -cents : cents;
}

function grouped(whole: number): string {
  return String(whole).replace(/\B(?=(\d{3})+(?!\d))/g, " ");
}

function parts(cents: number): { sign: string; whole: number; rest: string } {
  const size = Math.abs(cents);
  return { sign: cents < 0 ? "-" : "", whole: Math.floor(size / 100), rest: String(size % 100).padStart(2, "0") };
}

/** Slovak currency: "60 €", "1 060,50 €"; the decimals only when there are cents. */
export function euro(cents: number): string {
  const { sign, whole, rest } = parts(cents);
  return `${sign}${grouped(whole)}${rest === "00" ? "" : `,${rest}`} €`;
}

/** Two decimals with a decimal comma, as spreadsheets in Slovakia read it: "1234,50". */
export function commaDecimal(cents: number): string {
  const { sign, whole, rest } = parts(cents);
  return `${sign}${whole},${rest}`;
}

/** Two decimals with a decimal point: "49.99". */
export function pointDecimal(cents: number): string {
  const { sign, whole, rest } = parts(cents);
  return `${sign}${whole}.${rest}`;
}

/** A price after a discount in percent; the discount is rounded up, the price never falls below zero. */
export function discounted(cents: number, percent: number): number {
  if (percent <= 0) return cents;
  const off = Math.ceil((cents * percent) / 100);
  return Math.max(0, cents - off);
}

/** An integer within the bounds, both inclusive. */
export function isWhole(value: unknown, min: number, max: number): value is number {
  return typeof value === "number" && Number.isInteger(value) && value >= min && value <= max;
}
