// Phone numbers and e-mail addresses as the practice stores them: phones in
// the international form "+" and digits (Slovak by default), e-mails checked
// closely enough that they can go into message headers and calendar lines.
import { FieldError } from "../errors";

export const contactTexts = {
  phoneCharacters: "Telefón môže obsahovať len číslice, medzery a „+“.",
  plusFirst: "„+“ môže byť len na začiatku čísla.",
  startWithZero: "Číslo začnite nulou (0911…) alebo predvoľbou (+421…).",
  phoneLength: "Telefónne číslo má mať 8 až 15 číslic – skontrolujte ho.",
  slovakLength: "Slovenské číslo má 9 číslic za predvoľbou +421.",
};

const DEFAULT_COUNTRY = "421";

/** The stored form of a typed phone number, null when it is empty; a FieldError on `field` otherwise. */
export function normalisePhone(typed: string | null | undefined, field: string): string | null {
  const text = (typed ?? "").trim();
  if (text === "") return null;
  if (!/^[0-9 ()+./-]*$/.test(text)) throw new FieldError(field, contactTexts.phoneCharacters);
  let kept = text.replace(/[^0-9+]/g, "");
  if (kept.startsWith("00")) kept = `+${kept.slice(2)}`;
  if (kept.lastIndexOf("+") > 0) throw new FieldError(field, contactTexts.plusFirst);
  if (!kept.startsWith("+")) {
    if (!kept.startsWith("0")) throw new FieldError(field, contactTexts.startWithZero);
    kept = `+${DEFAULT_COUNTRY}${kept.slice(1)}`;
  }
  const digits = kept.slice(1);
  if (!/^[1-9]\d{7,14}$/.test(digits)) throw new FieldError(field, contactTexts.phoneLength);
  if (digits.startsWith(DEFAULT_COUNTRY) && digits.length !== 12) throw new FieldError(field, contactTexts.slovakLength);
  return kept;
}

/** A stored number for reading: Slovak numbers as "+421 905 123 456", others as stored. */
export function displayPhone(stored: string | null): string {
  if (stored === null) return "";
  const slovak = /^\+421(\d{3})(\d{3})(\d{3})$/.exec(stored);
  return slovak === null ? stored : `+421 ${slovak[1]} ${slovak[2]} ${slovak[3]}`;
}

/** Whether a stored number can take text messages: a Slovak or Czech mobile. */
export function isMobile(stored: string | null): boolean {
  return stored !== null && (/^\+4219\d{8}$/.test(stored) || /^\+420[67]\d{8}$/.test(stored));
}

/**
 * One at-sign, and a dot followed by at least two characters in the domain.
 * No white space or control character anywhere: the address later goes into
 * header and calendar lines, where a line break would start a new field.
 */
export function isEmail(text: string): boolean {
  if (/[\s\p{Cc}\p{Zl}\p{Zp}]/u.test(text)) return false;
  const parts = text.split("@");
  return parts.length === 2 && /\.[^.]{2,}/.test(parts[1]!);
}
