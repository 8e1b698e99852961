// Recovery words: the secret's bits, followed by the first L/32 bits of its
// SHA-256 digest (L = the secret's length in bits), cut into 11-bit indexes
// into the word list.
import { UserError } from "../core/errors";
import { bitGroups, packBitGroups } from "./bit-groups";
import { checkBytes, requireSecretLength } from "./recovery-secret";
import { RECOVERY_WORDS } from "./wordlist";
import { folded } from "../core/diacritics";

const BITS_PER_WORD = 11;
const PREFIX_LETTERS = 4;

const texts = {
  wrongCount: (count: number) => `Treba 12 alebo 24 slov, zadaných je ${count}.`,
  unknownWord: (position: number, typed: string) => `Slovo č. ${position} („${typed}“) nie je v zozname.`,
  checksumMismatch: "Slová sú zo zoznamu, ale nesedí kontrolný súčet – skontrolujte poradie.",
};

/** How a typed word is compared with the list: without diacritics, in lower case. */
export function normalizeWord(word: string): string {
  return folded(word).trim();
}

const NORMALIZED_WORDS = RECOVERY_WORDS.map(normalizeWord);
const INDEX_BY_PREFIX = new Map(NORMALIZED_WORDS.map((word, index) => [word.slice(0, PREFIX_LETTERS), index]));

/** 16 bytes give 12 words, 32 bytes give 24. */
export async function secretToWords(secret: Uint8Array): Promise<string[]> {
  requireSecretLength(secret);
  const checksum = await checkBytes(secret, 1);
  // The checksum's bits beyond L/32 fall after the last word and are never read.
  const bits = new Uint8Array(secret.length + 1);
  bits.set(secret);
  bits.set(checksum, secret.length);
  const indexes = bitGroups(bits, BITS_PER_WORD, secret.length === 16 ? 12 : 24);
  const words = Array.from(indexes, (index) => RECOVERY_WORDS[index]!);
  checksum.fill(0);
  bits.fill(0);
  indexes.fill(0);
  return words;
}

/**
 * Reads 12 or 24 words separated by white space, commas, semicolons or full
 * stops. Each word may be typed without diacritics, in any case, or cut to its
 * first four letters. The caller zeroes the returned secret.
 */
export async function wordsToSecret(text: string): Promise<Uint8Array> {
  const typed = text.split(/[\s,;.]+/u).filter((piece) => piece !== "");
  if (typed.length !== 12 && typed.length !== 24) throw new UserError("wrong-recovery", texts.wrongCount(typed.length));
  const indexes = new Uint16Array(typed.length);
  try {
    typed.forEach((word, position) => {
      const index = indexOfWord(word);
      if (index === null) throw new UserError("wrong-recovery", texts.unknownWord(position + 1, word));
      indexes[position] = index;
    });
    return await secretWithChecksum(indexes);
  } finally {
    indexes.fill(0);
  }
}

function indexOfWord(typed: string): number | null {
  const word = normalizeWord(typed);
  if (word.length < PREFIX_LETTERS) return null;
  const index = INDEX_BY_PREFIX.get(word.slice(0, PREFIX_LETTERS));
  if (index === undefined) return null;
  if (word.length > PREFIX_LETTERS && word !== NORMALIZED_WORDS[index]) return null;
  return index;
}

async function secretWithChecksum(indexes: Uint16Array): Promise<Uint8Array> {
  const secretLength = indexes.length === 12 ? 16 : 32;
  const checksumMask = (0xff << (8 - secretLength / 4)) & 0xff;
  // 12 × 11 = 132 and 24 × 11 = 264 bits: the secret, then its checksum in the top bits of one more byte.
  const bits = packBitGroups(indexes, BITS_PER_WORD, secretLength + 1)!;
  const typedChecksum = bits[secretLength]!;
  const secret = bits.slice(0, secretLength);
  bits.fill(0);
  let matches = false;
  try {
    const expected = await checkBytes(secret, 1);
    matches = typedChecksum === (expected[0]! & checksumMask);
    expected.fill(0);
  } finally {
    if (!matches) secret.fill(0);
  }
  if (!matches) throw new UserError("wrong-recovery", texts.checksumMismatch);
  return secret;
}
