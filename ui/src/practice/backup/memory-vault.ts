// A vault that lives only in this page's memory, for the restore test: the
// keys of the scratch database are made here, never wrapped by the
// practice's master key, and are gone with the object. Keys are WebCrypto
// keys that cannot be exported, so no key bytes sit in the page's memory.
import { base64ToBytes, bytesToBase64 } from "../../core/base64";
import { UserError } from "../../core/errors";
import type { RecordKind, Vault, VaultStatus } from "../ports";

const NONCE_BYTES = 12;

const texts = {
  // The core's own text for a value its key does not open.
  record: "Záznam sa nedá otvoriť (iný klient, poškodené údaje).",
};

const utf8 = (text: string) => new TextEncoder().encode(text);

export class MemoryVault implements Vault {
  private readonly keys = new Map<string, CryptoKey>();

  async status(): Promise<VaultStatus> {
    return { initialized: true, unlocked: true, recoveryWords: null, dbOpen: true, strict: false, canStartOver: false };
  }

  /** The "wrapped key" is a random handle of a key kept in this object; the owner is bound at sealing. */
  async newClientKey(_ownerId: string): Promise<string> {
    const handle = bytesToBase64(crypto.getRandomValues(new Uint8Array(16)));
    this.keys.set(handle, await crypto.subtle.generateKey({ name: "AES-GCM", length: 256 }, false, ["encrypt", "decrypt"]));
    return handle;
  }

  async seal(ownerId: string, wrappedKey: string, kind: RecordKind, recordId: string, text: string): Promise<string> {
    const key = this.key(wrappedKey);
    const iv = crypto.getRandomValues(new Uint8Array(NONCE_BYTES));
    const plaintext = utf8(text);
    try {
      const params = { name: "AES-GCM", iv, additionalData: boundTo(ownerId, kind, recordId) };
      const sealed = new Uint8Array(await crypto.subtle.encrypt(params, key, plaintext));
      const joined = new Uint8Array(NONCE_BYTES + sealed.length);
      joined.set(iv);
      joined.set(sealed, NONCE_BYTES);
      return bytesToBase64(joined);
    } finally {
      plaintext.fill(0);
    }
  }

  async open(ownerId: string, wrappedKey: string, kind: RecordKind, recordId: string, sealed: string): Promise<string> {
    const key = this.key(wrappedKey);
    try {
      const bytes = base64ToBytes(sealed);
      const plaintext = new Uint8Array(
        await crypto.subtle.decrypt(
          { name: "AES-GCM", iv: bytes.slice(0, NONCE_BYTES), additionalData: boundTo(ownerId, kind, recordId) },
          key,
          bytes.slice(NONCE_BYTES),
        ),
      );
      try {
        return new TextDecoder("utf-8", { fatal: true }).decode(plaintext);
      } finally {
        plaintext.fill(0);
      }
    } catch {
      throw new UserError("record", texts.record);
    }
  }

  private key(handle: string): CryptoKey {
    const key = this.keys.get(handle);
    if (key === undefined) throw new UserError("record", texts.record);
    return key;
  }
}

// A value opens only for the owner, kind and record it was sealed for, as in the core.
function boundTo(ownerId: string, kind: RecordKind, recordId: string): Uint8Array<ArrayBuffer> {
  return utf8(JSON.stringify([ownerId, kind, recordId]));
}
