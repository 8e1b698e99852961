// The recovery code for a QR code on the printed sheet: "KSR1:" and the
// unpadded Base32 (RFC 4648) of the secret followed by the first two bytes of
// its SHA-256 digest.
import { UserError } from "../core/errors";
import { bitGroups, packBitGroups } from "./bit-groups";
import { checkBytes, requireSecretLength } from "./recovery-secret";

const PREFIX = "KSR1:";
const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
const BITS_PER_CHARACTER = 5;
const CHECK_BYTES = 2;
// Secret and check bytes make 144 or 272 bits: 29 or 55 characters of 5 bits.
const SECRET_LENGTH_BY_CODE_LENGTH: ReadonlyMap<number, number> = new Map([
  [29, 16],
  [55, 32],
]);

const texts = {
  unreadable: "QR kód sa nepodarilo prečítať celý.",
};

/** Whether typed or scanned text is meant as a recovery code rather than words. */
export function isRecoveryCode(text: string): boolean {
  return text.trim().toUpperCase().startsWith(PREFIX);
}

export async function secretToCode(secret: Uint8Array): Promise<string> {
  requireSecretLength(secret);
  const check = await checkBytes(secret, CHECK_BYTES);
  const payload = new Uint8Array(secret.length + CHECK_BYTES);
  payload.set(secret);
  payload.set(check, secret.length);
  const groups = bitGroups(payload, BITS_PER_CHARACTER, Math.ceil((payload.length * 8) / BITS_PER_CHARACTER));
  const code = PREFIX + Array.from(groups, (group) => ALPHABET[group]).join("");
  check.fill(0);
  payload.fill(0);
  groups.fill(0);
  return code;
}

/** Reads a recovery code, trimmed and in any case. The caller zeroes the returned secret. */
export async function codeToSecret(text: string): Promise<Uint8Array> {
  const code = text.trim().toUpperCase();
  if (!code.startsWith(PREFIX)) throw unreadable();
  const characters = code.slice(PREFIX.length);
  const secretLength = SECRET_LENGTH_BY_CODE_LENGTH.get(characters.length);
  if (secretLength === undefined) throw unreadable();
  const groups = Int8Array.from(characters, (character) => ALPHABET.indexOf(character));
  const inAlphabet = groups.every((group) => group >= 0);
  const payload = inAlphabet ? packBitGroups(groups, BITS_PER_CHARACTER, secretLength + CHECK_BYTES) : null;
  groups.fill(0);
  if (payload === null) throw unreadable();
  const secret = payload.slice(0, secretLength);
  const typedCheck = payload.slice(secretLength);
  payload.fill(0);
  let matches = false;
  try {
    const expected = await checkBytes(secret, CHECK_BYTES);
    matches = expected.every((byte, i) => byte === typedCheck[i]);
    expected.fill(0);
  } finally {
    typedCheck.fill(0);
    if (!matches) secret.fill(0);
  }
  if (!matches) throw unreadable();
  return secret;
}

function unreadable(): UserError {
  return new UserError("wrong-recovery", texts.unreadable);
}
