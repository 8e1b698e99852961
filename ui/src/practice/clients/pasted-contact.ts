// Contact data read from a pasted e-mail or message, by rules alone: nothing
// leaves the computer. The user checks what was found before saving it.
import { typedDate } from "../local-time";
import { isEmail, normalisePhone } from "./contact";

export interface PastedContact {
  readonly email: string | null;
  readonly phone: string | null;
  readonly title_before: string | null;
  readonly first_name: string | null;
  readonly last_name: string | null;
  readonly title_after: string | null;
  /** YYYY-MM-DD. */
  readonly birth_date: string | null;
  readonly address: string | null;
}

interface FoundName {
  readonly title_before: string | null;
  readonly first_name: string;
  readonly last_name: string;
  readonly title_after: string | null;
}

const TITLES = new Set(
  ["mgr", "bc", "ing", "mudr", "phdr", "paeddr", "rndr", "judr", "doc", "prof", "phd", "artd", "dis", "ma", "msc", "mba"],
);
const NAME_WORD = /^\p{Lu}\p{Ll}+(?:-\p{Lu}\p{Ll}+)?$/u;
const INTRODUCTIONS = ["moje meno je", "meno a priezvisko", "volám sa", "meno"];
const CLOSINGS = ["s pozdravom", "s úctou", "pozdravom", "ďakujem", "vďaka"];
// Lines that open with these words greet or fill, and name nobody.
const NOT_NAMES = new Set([
  "dobrý", "dobry", "dobrého", "dobré", "ahoj", "zdravím", "zdravim", "vážená", "vážený", "vazena", "vazeny", "milá", "milý",
  "ďakujem", "dakujem", "vďaka", "vdaka", "prosím", "prosim", "s", "pozdravom", "chcela", "chcel", "potrebujem", "mám", "som",
]);

const isTitle = (word: string) => TITLES.has(word.replace(/[,.;:!?]+$/, "").toLowerCase());
// Titles as they are written: before the name parted by spaces ("doc. MUDr."), after it by commas ("PhD., MBA").
const titleText = (words: readonly string[], between: string) =>
  words.length === 0 ? null : words.map((word) => word.replace(/,+$/, "")).join(between);

/**
 * A name of at least two words whose first and last words are capitalised;
 * academic titles before it ("Mgr.", "doc. MUDr.") and after it ("PhD.")
 * are kept apart.
 */
export function nameOf(words: readonly string[]): FoundName | null {
  let start = 0;
  while (start < words.length && isTitle(words[start]!)) start += 1;
  let end = words.length;
  while (end > start && isTitle(words[end - 1]!)) end -= 1;
  const kept = words.slice(start, end).map((word) => word.replace(/[,.;:!?]+$/, "")).filter((word) => word !== "" && !isTitle(word));
  if (kept.length < 2 || !NAME_WORD.test(kept[0]!) || !NAME_WORD.test(kept[kept.length - 1]!)) return null;
  return {
    title_before: titleText(words.slice(0, start), " "),
    first_name: kept[0]!,
    last_name: kept.slice(1).join(" "),
    title_after: titleText(words.slice(end), ", "),
  };
}

/** The longest of the first words that makes a name: up to four words, and the titles around them. */
function leadingName(words: readonly string[]): FoundName | null {
  const titles = words.findIndex((word) => !isTitle(word));
  const before = titles < 0 ? words.length : titles;
  for (let count = Math.min(4, words.length - before); count >= 2; count -= 1) {
    let end = before + count;
    while (end < words.length && isTitle(words[end]!)) end += 1;
    const name = nameOf(words.slice(0, end));
    if (name !== null) return name;
  }
  return null;
}

const wordsOf = (line: string) => line.trim().split(/\s+/).filter((word) => word !== "");

function findEmail(text: string): string | null {
  for (const token of text.split(/[\s<>()"',;]+/)) {
    const candidate = token.replace(/^mailto:/i, "").replace(/[.:]+$/, "");
    if (candidate.includes("@") && isEmail(candidate)) return candidate;
  }
  return null;
}

function findPhone(text: string): string | null {
  for (const match of text.matchAll(/(?:\+|00)?\d[\d /-]{7,16}\d/g)) {
    try {
      const phone = normalisePhone(match[0], "phone");
      if (phone !== null && /^\+42[01]\d{9}$/.test(phone)) return phone;
    } catch {
      // Not a phone number; the next run may be.
    }
  }
  return null;
}

function findName(lines: readonly string[], email: string | null): FoundName | null {
  for (const line of lines) {
    const lower = line.toLocaleLowerCase("sk");
    for (const phrase of INTRODUCTIONS) {
      const at = lower.indexOf(phrase);
      if (at < 0) continue;
      const name = leadingName(wordsOf(line.slice(at + phrase.length).replace(/^[\s:,-]+/, "")));
      if (name !== null) return name;
    }
  }
  for (const [index, line] of lines.entries()) {
    const lower = line.trim().toLocaleLowerCase("sk");
    if (!CLOSINGS.some((closing) => lower.startsWith(closing))) continue;
    const next = lines.slice(index + 1).find((candidate) => candidate.trim() !== "");
    const name = next === undefined ? null : leadingName(wordsOf(next));
    if (name !== null) return name;
  }
  for (const line of [...lines].reverse()) {
    const words = wordsOf(line);
    const named = words.filter((word) => !isTitle(word)).length;
    if (named < 2 || named > 4 || NOT_NAMES.has(words[0]!.toLocaleLowerCase("sk"))) continue;
    const name = nameOf(words);
    if (name !== null) return name;
  }
  const local = /^(\p{L}{2,})[._](\p{L}{2,})@/u.exec(email ?? "");
  if (local === null) return null;
  const capital = (word: string) => word.charAt(0).toLocaleUpperCase("sk") + word.slice(1).toLocaleLowerCase("sk");
  return { title_before: null, first_name: capital(local[1]!), last_name: capital(local[2]!), title_after: null };
}

// "nar. 14. 3. 1985", "narodená 14.3.1985", "dátum narodenia: 1985-03-14".
const BIRTH_DATE = /(?:narodenia|narodená|narodený|narodena|narodeny|nar\.)\s*:?\s*(\d{1,2}\.\s*\d{1,2}\.\s*\d{4}|\d{4}-\d{2}-\d{2})/iu;

function findBirthDate(text: string): string | null {
  const match = BIRTH_DATE.exec(text);
  return match === null ? null : typedDate(match[1]!);
}

// A Slovak postal code and the town after it: "811 09 Bratislava", "04001 Košice".
const POSTAL_TOWN = /\b\d{3} ?\d{2}\s+\p{Lu}[\p{L} .-]*$/u;
const ADDRESS_LABEL = /^(?:adresa|bydlisko|trvalý pobyt|trvaly pobyt)\s*:?\s*/iu;
// A street with its number: "Mlynská 5", "Nám. SNP 12/A".
const STREET = /^\p{L}[\p{L} .'-]*\s\d+[\w/]*$/u;

/** The address with its postal code: one line, or a street line and a postal-code line. */
function findAddress(lines: readonly string[]): string | null {
  for (const [index, raw] of lines.entries()) {
    const line = raw.trim().replace(ADDRESS_LABEL, "").replace(/[.;]+$/, "");
    if (!POSTAL_TOWN.test(line)) continue;
    if (!/^\d/.test(line)) return line;
    const street = lines.slice(0, index).reverse().find((candidate) => candidate.trim() !== "")?.trim().replace(ADDRESS_LABEL, "").replace(/,+$/, "");
    return street !== undefined && STREET.test(street) ? `${street}, ${line}` : line;
  }
  return null;
}

export function contactFromText(text: string): PastedContact {
  const email = findEmail(text);
  const lines = text.split(/\r?\n/);
  const name = findName(lines, email);
  return {
    email,
    phone: findPhone(text),
    title_before: name?.title_before ?? null,
    first_name: name?.first_name ?? null,
    last_name: name?.last_name ?? null,
    title_after: name?.title_after ?? null,
    birth_date: findBirthDate(text),
    address: findAddress(lines),
  };
}
