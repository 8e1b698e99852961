// Contact data read from a pasted e-mail or message, by rules alone: nothing
// leaves the computer. The user checks what was found before saving it.
import { isEmail, normalisePhone } from "./contact";

export interface PastedContact {
  readonly email: string | null;
  readonly phone: string | null;
  readonly first_name: string | null;
  readonly last_name: string | null;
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

/** A name of at least two words, titles left out, whose first and last words are capitalised. */
function nameOf(words: readonly string[]): { first_name: string; last_name: string } | null {
  const kept = words.map((word) => word.replace(/[,.;:!?]+$/, "")).filter((word) => word !== "" && !TITLES.has(word.toLowerCase()));
  if (kept.length < 2 || !NAME_WORD.test(kept[0]!) || !NAME_WORD.test(kept[kept.length - 1]!)) return null;
  return { first_name: kept[0]!, last_name: kept.slice(1).join(" ") };
}

/** The longest of the first four words that makes a name. */
function leadingName(words: readonly string[]): { first_name: string; last_name: string } | null {
  for (let count = Math.min(4, words.length); count >= 2; count -= 1) {
    const name = nameOf(words.slice(0, count));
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

function findName(lines: readonly string[], email: string | null): { first_name: string; last_name: string } | null {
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
    if (words.length < 2 || words.length > 4 || NOT_NAMES.has(words[0]!.toLocaleLowerCase("sk"))) continue;
    const name = nameOf(words);
    if (name !== null) return name;
  }
  const local = /^(\p{L}{2,})[._](\p{L}{2,})@/u.exec(email ?? "");
  if (local === null) return null;
  const capital = (word: string) => word.charAt(0).toLocaleUpperCase("sk") + word.slice(1).toLocaleLowerCase("sk");
  return { first_name: capital(local[1]!), last_name: capital(local[2]!) };
}

export function contactFromText(text: string): PastedContact {
  const email = findEmail(text);
  const name = findName(text.split(/\r?\n/), email);
  return { email, phone: findPhone(text), first_name: name?.first_name ?? null, last_name: name?.last_name ?? null };
}
