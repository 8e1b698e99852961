// Backup chunks as the core writes them beside the archives: "KSB1", a
// 12-byte nonce, then the AES-256-GCM ciphertext of one piece of an
// attachment with its tag, under the associated data "KSB1|talvoris|" + name.
// The name is the HMAC-SHA256 of the piece, so equal pieces are stored once.
// Both keys come from the recovery secret. This opener is the user
// interface's own, with the English texts of the public opening tool.
import { joinBytes } from "../../core/bytes";
import { ProgramError } from "../../core/errors";
import { hkdfInput, isRecoverySecret, SECRET_LENGTH_TEXT, utf8 } from "./web-crypto";

const APPLICATION = "talvoris";
const MAGIC = "KSB1";
const NONCE_OFFSET = 4;
const CIPHER_OFFSET = 16;
const OVERHEAD = 32;
const NAME_PATTERN = /^[0-9a-f]{64}$/u;

export const chunkTexts = {
  invalidName: "Invalid chunk name.",
  notChunk: "The file is not a backup chunk.",
  wrongCode: "The code does not belong to this chunk, or the chunk is damaged.",
  nameMismatch: "The chunk does not match its name.",
  missing: (name: string) => `Chunk ${name.slice(0, 12)}… is missing – select the whole chunk folder of this backup.`,
} as const;

export class ChunkError extends Error {
  override readonly name = "ChunkError";
}

export class ChunkKeys {
  private constructor(
    private readonly encryption: CryptoKey,
    private readonly naming: CryptoKey,
  ) {}

  /** HKDF-SHA256 without salt, info "talvoris backup chunks v1" (+ " k128" for 12 words) + "|enc" or "|name". */
  static async derive(secret: Uint8Array): Promise<ChunkKeys> {
    if (!isRecoverySecret(secret)) throw new ProgramError("other", SECRET_LENGTH_TEXT);
    const input = await hkdfInput(secret);
    const info = (purpose: string) => utf8(`${APPLICATION} backup chunks v1${secret.length === 16 ? " k128" : ""}|${purpose}`);
    const params = (purpose: string): HkdfParams => ({ name: "HKDF", hash: "SHA-256", salt: new Uint8Array(0), info: info(purpose) });
    const encryption = await crypto.subtle.deriveKey(params("enc"), input, { name: "AES-GCM", length: 256 }, false, ["decrypt"]);
    const naming = await crypto.subtle.deriveKey(params("name"), input, { name: "HMAC", hash: "SHA-256", length: 256 }, false, ["sign"]);
    return new ChunkKeys(encryption, naming);
  }

  /** 64 lowercase hex digits of the piece's HMAC. */
  async nameOf(piece: Uint8Array<ArrayBuffer>): Promise<string> {
    return hex(new Uint8Array(await crypto.subtle.sign("HMAC", this.naming, piece)));
  }

  /** The piece inside a chunk file that claims to be `name`; a ChunkError tells what is wrong. */
  async open(name: string, blob: Uint8Array<ArrayBuffer>): Promise<Uint8Array<ArrayBuffer>> {
    if (!NAME_PATTERN.test(name)) throw new ChunkError(chunkTexts.invalidName);
    if (blob.length < OVERHEAD || new TextDecoder().decode(blob.subarray(0, NONCE_OFFSET)) !== MAGIC) {
      throw new ChunkError(chunkTexts.notChunk);
    }
    let piece: Uint8Array<ArrayBuffer>;
    try {
      const additionalData = utf8(`${MAGIC}|${APPLICATION}|${name}`);
      const iv = blob.slice(NONCE_OFFSET, CIPHER_OFFSET);
      piece = new Uint8Array(await crypto.subtle.decrypt({ name: "AES-GCM", iv, additionalData }, this.encryption, blob.subarray(CIPHER_OFFSET)));
    } catch {
      throw new ChunkError(chunkTexts.wrongCode);
    }
    const mac = new Uint8Array(await crypto.subtle.sign("HMAC", this.naming, piece));
    if (!sameBytes(mac, fromHex(name))) {
      piece.fill(0);
      throw new ChunkError(chunkTexts.nameMismatch);
    }
    return piece;
  }
}

/**
 * A file's content from its chunks in order. `read` gives a chunk file's
 * bytes, or null when there is none.
 */
export async function assembleChunks(
  keys: ChunkKeys,
  names: readonly string[],
  read: (name: string) => Promise<Uint8Array<ArrayBuffer> | null>,
): Promise<Uint8Array<ArrayBuffer>> {
  const pieces: Uint8Array[] = [];
  try {
    for (const name of names) {
      const blob = await read(name);
      if (blob === null) throw new ChunkError(chunkTexts.missing(name));
      pieces.push(await keys.open(name, blob));
    }
    return joinBytes(pieces);
  } finally {
    for (const piece of pieces) piece.fill(0);
  }
}

function hex(bytes: Uint8Array): string {
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

function fromHex(text: string): Uint8Array {
  const bytes = new Uint8Array(text.length / 2);
  for (let i = 0; i < bytes.length; i += 1) bytes[i] = Number.parseInt(text.slice(2 * i, 2 * i + 2), 16);
  return bytes;
}

/** Time independent of where the first difference lies. */
function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  let difference = a.length ^ b.length;
  for (let i = 0; i < Math.min(a.length, b.length); i += 1) difference |= a[i]! ^ b[i]!;
  return difference === 0;
}
