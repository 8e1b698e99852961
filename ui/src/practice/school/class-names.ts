// Class names as schools write them, and the class a pupil moves up to:
// "4.A" → "5.A", "Ib" → "IIb", "sexta" → "septima". A name that is not
// understood is left as it is.
import { folded } from "../../core/diacritics";

const LATIN = ["príma", "sekunda", "tercia", "kvarta", "kvinta", "sexta", "septima", "oktáva"] as const;
const ROMAN = ["I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII", "XIII"] as const;
const HIGHEST_GRADE = 13;

/** The end of a class name after its grade: empty, 1–3 letters with an optional digit, or a form of "ročník". */
const SUFFIX = /^(?:|\p{L}{1,3}\d?|ročník|roč\.?|ročník \p{L}{1,2})$/u;

interface ParsedClass {
  readonly grade: number;
  readonly style: "latin" | "digits" | "roman";
  /** How the grade was written: the Latin name or the Roman numeral as typed. */
  readonly written: string;
  /** Everything after the grade, separator included. */
  readonly rest: string;
}


function suffixAllowed(rest: string, separators: RegExp): boolean {
  const separator = separators.exec(rest)?.[0] ?? "";
  return SUFFIX.test(rest.slice(separator.length));
}

export function parseClass(name: string): ParsedClass | null {
  const text = name.trim();
  for (const [index, latin] of LATIN.entries()) {
    const written = text.slice(0, latin.length);
    const rest = text.slice(latin.length);
    if (folded(written) === folded(latin) && suffixAllowed(rest, /^[\s.]*/)) return { grade: index + 1, style: "latin", written, rest };
  }
  const digits = /^(\d{1,2})(.*)$/su.exec(text);
  if (digits !== null) {
    const grade = Number(digits[1]);
    const rest = digits[2]!;
    const separated = /^(?:\.\s*|\s+|)/;
    if (grade >= 1 && grade <= HIGHEST_GRADE && suffixAllowed(rest, separated)) return { grade, style: "digits", written: digits[1]!, rest };
    return null;
  }
  // The longest numeral whose rest is a valid suffix: "IVa" is IV + a, not I + Va.
  for (let length = Math.min(4, text.length); length >= 1; length -= 1) {
    const written = text.slice(0, length);
    const grade = ROMAN.indexOf(written.toUpperCase() as (typeof ROMAN)[number]) + 1;
    if (grade === 0 || (written !== written.toUpperCase() && written !== written.toLowerCase())) continue;
    const rest = text.slice(length);
    if (suffixAllowed(rest, /^(?:\.\s*|\s+|)/)) return { grade, style: "roman", written, rest };
  }
  return null;
}

function sameCase(pattern: string, word: string): string {
  if (pattern === pattern.toUpperCase()) return word.toUpperCase();
  if (pattern[0] === pattern[0]!.toUpperCase()) return word[0]!.toUpperCase() + word.slice(1);
  return word;
}

/** The class one grade up, written the same way; null after the 13th grade or after oktáva. */
export function nextClass(name: string): string | null {
  const parsed = parseClass(name);
  if (parsed === null) return null;
  const grade = parsed.grade + 1;
  switch (parsed.style) {
    case "latin":
      return grade > LATIN.length ? null : sameCase(parsed.written, LATIN[grade - 1]!) + parsed.rest;
    case "digits":
      return grade > HIGHEST_GRADE ? null : `${grade}${parsed.rest}`;
    case "roman": {
      if (grade > HIGHEST_GRADE) return null;
      const numeral = ROMAN[grade - 1]!;
      return (parsed.written === parsed.written.toUpperCase() ? numeral : numeral.toLowerCase()) + parsed.rest;
    }
  }
}

const SECONDARY = /stredn|gymn|konzervat|obchodn|akadémi|priemysel/i;
const SECONDARY_WORDS = /(?<!\p{L})(?:SOŠ|SOU|SPŠ|SŠ)(?!\p{L})/u;

/** The school's last grade: its own, else 4 for a secondary school by its name and 9 for any other. */
export function lastGrade(school: { readonly name: string; readonly last_grade: number }): number {
  if (school.last_grade > 0) return school.last_grade;
  return SECONDARY.test(school.name) || SECONDARY_WORDS.test(school.name) ? 4 : 9;
}

/** Whether a pupil in this class finishes the school: Latin class names end at the eighth grade. */
export function finishesSchool(parsed: ParsedClass, last: number): boolean {
  return parsed.grade >= (parsed.style === "latin" ? LATIN.length : last);
}
