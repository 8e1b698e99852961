// Gift voucher codes: eight random characters of an alphabet without
// look-alikes, and a check character that catches a typo. People read codes
// off paper and type them, so lookup forgives spaces, dashes and Cyrillic or
// Greek capitals, and says which character can never be in a code.
import { FieldError } from "../errors";

export const CODE_ALPHABET = "3479ACEFHKMPRTWXY";
const RANDOM_LENGTH = 8;

export const codeTexts = {
  empty: "Zadajte kód poukážky.",
  length: "Kód poukážky má 9 znakov (napr. K7MP 3XHR9).",
  check: "Kód poukážky nesedí – skontrolujte preklep.",
  confused: (char: string, group: string) => `Znak „${char}“ v kódoch poukážok nie je (kódy nemajú ${group}) – skontrolujte ho na poukážke.`,
  foreign: (char: string) => `Znak „${char}“ v kódoch poukážok nie je – kód má len písmená a číslice ${[...CODE_ALPHABET].join(" ")}.`,
};

const CONFUSION_GROUPS = ["0OQD", "1ILJ", "2Z", "5S", "8B", "6G", "UV", "N"];

const LOOK_ALIKES: Readonly<Record<string, string>> = {
  // Cyrillic
  А: "A", В: "B", Е: "E", К: "K", М: "M", Н: "H", О: "O", Р: "P", С: "C", Т: "T", Х: "X", У: "Y", Ѕ: "S", І: "I", Ј: "J",
  // Greek
  Α: "A", Β: "B", Ε: "E", Ζ: "Z", Η: "H", Ι: "I", Κ: "K", Μ: "M", Ν: "N", Ο: "O", Ρ: "P", Τ: "T", Υ: "Y", Χ: "X",
};

export function checkCharacter(body: string): string {
  let sum = 0;
  for (const [index, char] of [...body].entries()) sum += CODE_ALPHABET.indexOf(char) * (index + 1);
  return CODE_ALPHABET[sum % CODE_ALPHABET.length]!;
}

/** A fresh code; each character from a random byte below 255, so that 17 divides the range evenly. */
export function newCode(random: (count: number) => Uint8Array = (count) => crypto.getRandomValues(new Uint8Array(count))): string {
  let body = "";
  while (body.length < RANDOM_LENGTH) {
    for (const byte of random(RANDOM_LENGTH)) {
      if (byte < 255 && body.length < RANDOM_LENGTH) body += CODE_ALPHABET[byte % CODE_ALPHABET.length];
    }
  }
  return body + checkCharacter(body);
}

/** "K7MP 3XHR9" */
export function shownCode(code: string): string {
  return `${code.slice(0, 4)} ${code.slice(4)}`;
}

function groupText(group: string): string {
  const chars = [...group];
  return chars.length === 1 ? chars[0]! : `${chars.slice(0, -1).join(", ")} ani ${chars.at(-1)}`;
}

/** The code as typed, read into its stored form, or a field error that says what is wrong with it. */
export function readCode(typed: string): string {
  const upper = typed.toUpperCase().replace(/[\s\-–—_.]/g, "");
  const code = [...upper].map((char) => LOOK_ALIKES[char] ?? char).join("");
  if (code === "") throw new FieldError("code", codeTexts.empty);
  for (const char of code) {
    if (CODE_ALPHABET.includes(char)) continue;
    const group = CONFUSION_GROUPS.find((candidate) => candidate.includes(char));
    throw new FieldError("code", group === undefined ? codeTexts.foreign(char) : codeTexts.confused(char, groupText(group)));
  }
  if (code.length !== RANDOM_LENGTH + 1) throw new FieldError("code", codeTexts.length);
  if (checkCharacter(code.slice(0, RANDOM_LENGTH)) !== code[RANDOM_LENGTH]) throw new FieldError("code", codeTexts.check);
  return code;
}
