// Backup archives: a small JSON envelope around the practice's whole data
// document, sealed with AES-256-GCM under a key that HKDF-SHA256 derives
// from the recovery secret and a random salt, so the 12 or 24 words alone
// open it on any computer. Version 2 also lists the backup chunks of the
// attachments; the list is bound into the associated data, so it cannot be
// changed without breaking the archive.
import { UserError, ProgramError } from "../../core/errors";
import { bytesToBase64 } from "../../core/base64";
import { hkdfInput, isRecoverySecret, SECRET_LENGTH_TEXT, utf8 } from "./web-crypto";

const APPLICATION = "talvoris";
export const ARCHIVE_FORMAT = `${APPLICATION}-backup`;
/** The document of an encrypted single file (a report, a CSV), sealed exactly like a backup. */
export const SINGLE_FILE_FORMAT = `${APPLICATION}-subor`;
const SALT_BYTES = 16;
const NONCE_BYTES = 12;

export const archiveTexts = {
  notBackup: "Súbor nie je záloha aplikácie Talvoris.",
  newer: "Záloha je z novšej verzie programu – najprv program aktualizujte.",
  wrongKey: "Obnovovací kľúč nepatrí k tejto zálohe, alebo je súbor poškodený.",
  singleFile:
    "Toto nie je záloha, ale zašifrovaný súbor (napr. správa alebo CSV). Otvoríte ho verejným nástrojom na otváranie záloh s obnovovacími slovami.",
} as const;

export type ArchiveFailure = keyof typeof archiveTexts;

/** The user picks another file, or types the words again. */
export class ArchiveError extends UserError {
  constructor(readonly reason: ArchiveFailure) {
    super("backup", archiveTexts[reason]);
  }
}

export interface OpenedArchive {
  readonly version: 1 | 2;
  readonly createdAt: string;
  /** The sorted, de-duplicated chunk names; empty for version 1. */
  readonly chunks: readonly string[];
  /** The sealed document, parsed. */
  readonly payload: unknown;
}

/**
 * Seals `payload` (the JSON text of the document) into an archive text.
 * With `chunks` (even an empty list) it is version 2, without version 1.
 */
export async function sealArchive(
  secret: Uint8Array,
  payload: string,
  createdAt: string,
  chunks: readonly string[] | null,
): Promise<string> {
  requireSecret(secret);
  const version = chunks === null ? 1 : 2;
  const listed = chunks === null ? null : chunkList(chunks);
  const salt = crypto.getRandomValues(new Uint8Array(SALT_BYTES));
  const nonce = crypto.getRandomValues(new Uint8Array(NONCE_BYTES));
  const key = await archiveKey(secret, salt, "encrypt");
  const additionalData = utf8(await associatedText(version, createdAt, listed));
  const plaintext = utf8(payload);
  try {
    const ciphertext = new Uint8Array(await crypto.subtle.encrypt({ name: "AES-GCM", iv: nonce, additionalData }, key, plaintext));
    const archive: Record<string, unknown> = {
      format: ARCHIVE_FORMAT,
      version,
      createdAt,
      salt: bytesToBase64(salt),
      nonce: bytesToBase64(nonce),
      ciphertext: bytesToBase64(ciphertext),
    };
    if (listed !== null) archive["chunks"] = listed;
    return JSON.stringify(archive);
  } finally {
    // The document holds every note in plain text.
    plaintext.fill(0);
  }
}

/** Opens an archive text with the recovery secret; every failure is an ArchiveError. */
export async function openArchive(text: string, secret: Uint8Array): Promise<OpenedArchive> {
  requireSecret(secret);
  const envelope = readEnvelope(text);
  const key = await archiveKey(secret, envelope.salt, "decrypt");
  const additionalData = utf8(await associatedText(envelope.version, envelope.createdAt, envelope.chunks));
  let plaintext: Uint8Array;
  try {
    plaintext = new Uint8Array(
      await crypto.subtle.decrypt({ name: "AES-GCM", iv: envelope.nonce, additionalData }, key, envelope.ciphertext),
    );
  } catch {
    throw new ArchiveError("wrongKey");
  }
  try {
    const payload = parsePayload(plaintext);
    if (isObject(payload) && payload["format"] === SINGLE_FILE_FORMAT) throw new ArchiveError("singleFile");
    return { version: envelope.version, createdAt: envelope.createdAt, chunks: envelope.chunks ?? [], payload };
  } finally {
    plaintext.fill(0);
  }
}

interface Envelope {
  readonly version: 1 | 2;
  readonly createdAt: string;
  readonly salt: Uint8Array<ArrayBuffer>;
  readonly nonce: Uint8Array<ArrayBuffer>;
  readonly ciphertext: Uint8Array<ArrayBuffer>;
  readonly chunks: readonly string[] | null;
}

function readEnvelope(text: string): Envelope {
  let archive: unknown;
  try {
    archive = JSON.parse(text);
  } catch {
    throw new ArchiveError("notBackup");
  }
  if (!isObject(archive) || archive["format"] !== ARCHIVE_FORMAT) throw new ArchiveError("notBackup");
  const { version, createdAt, salt, nonce, ciphertext, chunks } = archive;
  if (typeof ciphertext !== "string" || typeof salt !== "string" || typeof nonce !== "string" || typeof createdAt !== "string") {
    throw new ArchiveError("notBackup");
  }
  if (Number.isInteger(version) && (version as number) > 2) throw new ArchiveError("newer");
  if (version !== 1 && version !== 2) throw new ArchiveError("notBackup");
  const saltBytes = decodeBase64(salt);
  const nonceBytes = decodeBase64(nonce);
  const sealed = decodeBase64(ciphertext);
  if (saltBytes?.length !== SALT_BYTES || nonceBytes?.length !== NONCE_BYTES || sealed === null) {
    throw new ArchiveError("notBackup");
  }
  let listed: readonly string[] | null = null;
  if (version === 2) {
    if (!Array.isArray(chunks) || !chunks.every((name) => typeof name === "string")) throw new ArchiveError("notBackup");
    listed = chunkList(chunks as string[]);
  }
  return { version, createdAt, salt: saltBytes, nonce: nonceBytes, ciphertext: sealed, chunks: listed };
}

/** "format|version|createdAt", and for version 2 "|" + Base64 of SHA-256 of the names joined by LF. */
async function associatedText(version: 1 | 2, createdAt: string, chunks: readonly string[] | null): Promise<string> {
  const base = `${ARCHIVE_FORMAT}|${version}|${createdAt}`;
  if (chunks === null) return base;
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", utf8(chunks.join("\n"))));
  return `${base}|${bytesToBase64(digest)}`;
}

/** Sorted (hex names sort alike by code unit and by byte) and de-duplicated. */
function chunkList(names: readonly string[]): string[] {
  return [...new Set(names)].sort();
}

async function archiveKey(secret: Uint8Array, salt: Uint8Array<ArrayBuffer>, use: KeyUsage): Promise<CryptoKey> {
  const info = utf8(`${APPLICATION} backup v1${secret.length === 16 ? " k128" : ""}`);
  return crypto.subtle.deriveKey({ name: "HKDF", hash: "SHA-256", salt, info }, await hkdfInput(secret), { name: "AES-GCM", length: 256 }, false, [use]);
}

function requireSecret(secret: Uint8Array): void {
  if (!isRecoverySecret(secret)) throw new ProgramError("other", SECRET_LENGTH_TEXT);
}

function parsePayload(plaintext: Uint8Array): unknown {
  try {
    return JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(plaintext));
  } catch {
    // Authentic bytes that are no document: damaged before they were sealed.
    throw new ArchiveError("wrongKey");
  }
}

/** Strict standard Base64, or null. */
function decodeBase64(text: string): Uint8Array<ArrayBuffer> | null {
  if (!/^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/u.test(text)) return null;
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}
