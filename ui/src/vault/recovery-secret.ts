// The recovery secret is 16 bytes (12 words) or 32 bytes (24 words); both of
// its written forms carry check bits taken from the start of its SHA-256 digest.
import { ProgramError } from "../core/errors";

const texts = {
  wrongLength: "Neplatný obnovovací kľúč (čakáme 12 alebo 24 slov).",
};

/** The secret comes from this program (its generator or the core), so a wrong length is a program fault. */
export function requireSecretLength(secret: Uint8Array): void {
  if (secret.length !== 16 && secret.length !== 32) throw new ProgramError("other", texts.wrongLength);
}

/** The first `count` bytes of the secret's SHA-256 digest; the caller zeroes them after use. */
export async function checkBytes(secret: Uint8Array, count: number): Promise<Uint8Array> {
  // WebCrypto wants a view of a plain ArrayBuffer, so it gets a copy that is zeroed right after.
  const copy = new Uint8Array(secret);
  let digest: Uint8Array | undefined;
  try {
    digest = new Uint8Array(await crypto.subtle.digest("SHA-256", copy));
    return digest.slice(0, count);
  } finally {
    copy.fill(0);
    digest?.fill(0);
  }
}
