// Checks of what the user types on the vault screens, and the failures of
// vault commands turned into corrections at the field the user typed in.
import { ProgramError, UserError } from "../core/errors";
import { FieldError } from "../practice/errors";
import { normalizeWord } from "../vault/recovery-words";

export const vaultInputTexts = {
  tooShort: "Heslo musí mať aspoň 10 znakov.",
  mismatch: "Heslá sa nezhodujú.",
  required: "Zadajte heslo.",
  wordMismatch: (position: number) => `Slovo č. ${position} nesedí – pozrite sa ešte raz na zapísané slová.`,
};

const MIN_PASSWORD_CHARACTERS = 10;

/** A new password, typed twice. Fields "password" and "again"; a screen may word the mismatch its own way. */
export function checkNewPassword(password: string, again: string, mismatch: string = vaultInputTexts.mismatch): void {
  // Characters as the user sees them, not UTF-16 units.
  if ([...password].length < MIN_PASSWORD_CHARACTERS) throw new FieldError("password", vaultInputTexts.tooShort);
  if (password !== again) throw new FieldError("again", mismatch);
}

export function requirePassword(password: string, field: string): void {
  if (password === "") throw new FieldError(field, vaultInputTexts.required);
}

/**
 * A failure the user corrects by retyping (a wrong password, a weak one, a
 * lock-out after too many attempts) becomes a correction at `field`; any
 * other failure is passed on as it is.
 */
export function atField(error: unknown, field: string): unknown {
  if (error instanceof FieldError) return error;
  if (error instanceof UserError) return new FieldError(field, error.message);
  if (error instanceof ProgramError && error.code === "wait") return new FieldError(field, error.message);
  return error;
}

/** A word typed to confirm the written-down words: whole, or its first four letters. */
export function wordMatches(typed: string, word: string): boolean {
  const given = normalizeWord(typed);
  const expected = normalizeWord(word);
  return given === expected || (given.length === 4 && expected.startsWith(given));
}

/** `count` distinct positions (from 1) of `total` words, in ascending order. */
export function quizPositions(total: number, count: number, random: (below: number) => number = randomBelow): number[] {
  const positions = new Set<number>();
  while (positions.size < Math.min(count, total)) positions.add(random(total) + 1);
  return [...positions].sort((a, b) => a - b);
}

function randomBelow(limit: number): number {
  return crypto.getRandomValues(new Uint32Array(1))[0]! % limit;
}
