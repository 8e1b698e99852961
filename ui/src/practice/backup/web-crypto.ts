// What the archive and the chunk code share: WebCrypto wants views of plain
// ArrayBuffers, and every copy of key material it gets is zeroed right after.

/** Runs `use` with a copy of `secret` that is zeroed afterwards, whatever happens. */
export async function withCopy<T>(secret: Uint8Array, use: (copy: Uint8Array<ArrayBuffer>) => Promise<T>): Promise<T> {
  const copy = new Uint8Array(secret);
  try {
    return await use(copy);
  } finally {
    copy.fill(0);
  }
}

export function utf8(text: string): Uint8Array<ArrayBuffer> {
  return new TextEncoder().encode(text);
}

/** HKDF-SHA256 input key material for `deriveKey` and `deriveBits`. */
export function hkdfInput(secret: Uint8Array): Promise<CryptoKey> {
  return withCopy(secret, (copy) => crypto.subtle.importKey("raw", copy, "HKDF", false, ["deriveKey", "deriveBits"]));
}

/** 12 words give a 16-byte secret, 24 words 32 bytes; the key derivations are told apart by this. */
export function isRecoverySecret(secret: Uint8Array): boolean {
  return secret.length === 16 || secret.length === 32;
}

export const SECRET_LENGTH_TEXT = "The recovery code must have 12 or 24 words.";
