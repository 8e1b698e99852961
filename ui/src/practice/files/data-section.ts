// Attachments in the practice data document (`care.attachments`): every file
// but recordings, with its name and type opened, and its content either as
// backup chunk names (a backup) or embedded as Base64 (a handover, a leave
// package). Reading the document imports each file into the store again,
// under the new key of its owner.
import { ProgramError, UserError } from "../../core/errors";
import type { Connection } from "../connection";
import type { DataSection, ExportContext, ImportContext } from "../data-document/section";
import type { Practice } from "../practice";
import { PRACTICE_OWNER, type Owner } from "../sealed";
import type { FileStore } from "./file-store";

export const attachmentDataTexts = {
  noStore: "Úložisko súborov nie je k dispozícii – prílohy sa nedajú zálohovať ani obnoviť.",
  unreadableName: "(príloha bez čitateľného názvu)",
  damaged: "Príloha v zálohe je poškodená.",
};

/** Whole files travel embedded up to this size; larger ones only as chunks. */
const MOST_EMBEDDED = 25 * 1024 * 1024;

const EXPORTED =
  "SELECT id, client_id, note_id, kind, size, meta_sealed, created_at FROM files WHERE kind != 'recording' ORDER BY created_at, id";
const CLIENT_EXISTS = "SELECT 1 AS found FROM clients WHERE id = ?";
const NOTE_EXISTS = "SELECT 1 AS found FROM notes WHERE id = ?";
const INSERT =
  "INSERT INTO files (id, owner, client_id, note_id, kind, size, chunks, fingerprint, meta_sealed, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

type Kind = "file" | "photo" | "template";
const KINDS: readonly string[] = ["file", "photo", "template"];

interface FileRow {
  readonly id: string;
  readonly client_id: string | null;
  readonly note_id: string | null;
  readonly kind: Kind;
  readonly size: number;
  readonly meta_sealed: string;
  readonly created_at: string;
}

/** One attachment of the document. */
export interface AttachmentEntry {
  readonly id: string;
  readonly client_id: string | null;
  readonly note_id: string | null;
  readonly kind: Kind;
  readonly created_at: string;
  readonly name: string;
  readonly mime: string;
  readonly data?: string;
  readonly size?: number;
  readonly chunks?: readonly string[];
}

const ownerOf = (clientId: string | null): Owner => (clientId === null ? PRACTICE_OWNER : { table: "clients", id: clientId });

export function requireStore(practice: Practice): FileStore {
  if (practice.files === null) throw new ProgramError("other", attachmentDataTexts.noStore);
  return practice.files;
}

async function exportData({ practice, fileChunks }: ExportContext): Promise<Record<string, unknown>> {
  const rows = await practice.db.all<FileRow>(EXPORTED, []);
  if (rows.length === 0) return { care: { attachments: [] } };
  const store = requireStore(practice);
  const chunked = fileChunks ? await store.backupPut() : {};
  const attachments: AttachmentEntry[] = [];
  const skipped: string[] = [];
  for (const row of rows) {
    const meta = await openMeta(practice, row);
    // A file locked by an old key travels with the other locked rows.
    if (meta === "locked") continue;
    if (meta === null) {
      skipped.push(attachmentDataTexts.unreadableName);
      continue;
    }
    const entry = { id: row.id, client_id: row.client_id, note_id: row.note_id, kind: row.kind, created_at: row.created_at, ...meta };
    const chunks = chunked[row.id];
    if (chunks !== undefined) {
      attachments.push({ ...entry, size: row.size, chunks });
      continue;
    }
    const data = row.size <= MOST_EMBEDDED ? await store.readBase64(row.id).catch(() => null) : null;
    if (data === null) skipped.push(meta.name);
    else attachments.push({ ...entry, data });
  }
  return { care: skipped.length > 0 ? { attachments, skipped } : { attachments } };
}

/** The file's opened name and type; "locked" under an old key generation, null when unreadable. */
export async function openMeta(practice: Practice, row: Pick<FileRow, "id" | "client_id" | "meta_sealed">): Promise<{ name: string; mime: string } | "locked" | null> {
  try {
    const text = await practice.sealed.open(practice.db, ownerOf(row.client_id), "attachment", `${row.id}-m`, row.meta_sealed);
    const parsed = JSON.parse(text) as { name?: unknown; mime?: unknown };
    return { name: typeof parsed.name === "string" ? parsed.name : "", mime: typeof parsed.mime === "string" ? parsed.mime : "" };
  } catch (error) {
    if (error instanceof UserError && error.code === "old-key") return "locked";
    if (error instanceof UserError && error.code === "record") return null;
    if (error instanceof SyntaxError) return null;
    throw error;
  }
}

async function importData({ practice, tx, document, chunkFolder }: ImportContext): Promise<void> {
  const entries = attachmentsOf(document.care);
  if (entries.length === 0) return;
  const store = requireStore(practice);
  // The store's chunks are not part of the transaction: when this section
  // fails, what it imported so far is released again.
  const imported: string[] = [];
  try {
    for (const entry of entries) {
      const chunks = await importOne(practice, tx, store, entry, chunkFolder);
      if (chunks !== null) imported.push(...chunks);
    }
  } catch (error) {
    await store.forget(imported).catch(() => 0);
    throw error;
  }
}

/** The store chunks of the imported file, or null when its client is not in the document. */
async function importOne(practice: Practice, tx: Connection, store: FileStore, entry: AttachmentEntry, chunkFolder: string | null): Promise<readonly string[] | null> {
  if (entry.client_id !== null && (await tx.all(CLIENT_EXISTS, [entry.client_id])).length === 0) return null;
  const noteId = entry.note_id !== null && (await tx.all(NOTE_EXISTS, [entry.note_id])).length > 0 ? entry.note_id : null;
  const owner = ownerOf(entry.client_id);
  // The practice gets its key on first need; the core then finds it for the import.
  await practice.sealed.ownerKey(tx, owner);
  const stored =
    entry.chunks !== undefined
      ? await store.backupRestore(owner.id, entry.id, entry.chunks, chunkFolder)
      : await store.importBytes(owner.id, entry.id, entry.name, entry.mime, entry.data ?? "");
  try {
    const meta = await practice.sealed.seal(tx, owner, "attachment", `${entry.id}-m`, JSON.stringify({ name: entry.name, mime: entry.mime }));
    await tx.run(INSERT, [
      entry.id,
      entry.client_id === null ? "library" : "client",
      entry.client_id,
      noteId,
      entry.kind,
      stored.size,
      JSON.stringify(stored.chunks),
      stored.fingerprint,
      meta,
      entry.created_at,
    ]);
  } catch (error) {
    await store.forget(stored.chunks).catch(() => 0);
    throw error;
  }
  return stored.chunks;
}

function attachmentsOf(care: unknown): AttachmentEntry[] {
  if (typeof care !== "object" || care === null) return [];
  const list = (care as { attachments?: unknown }).attachments;
  if (!Array.isArray(list)) return [];
  return list.map(checkedEntry);
}

function checkedEntry(value: unknown): AttachmentEntry {
  const entry = value as Partial<Record<keyof AttachmentEntry, unknown>>;
  const text = (field: unknown) => typeof field === "string";
  const textOrNull = (field: unknown) => field === null || field === undefined || typeof field === "string";
  const content = Array.isArray(entry.chunks) ? entry.chunks.every(text) : text(entry.data);
  const valid =
    typeof value === "object" &&
    value !== null &&
    text(entry.id) &&
    textOrNull(entry.client_id) &&
    textOrNull(entry.note_id) &&
    KINDS.includes(entry.kind as string) &&
    text(entry.created_at) &&
    text(entry.name) &&
    text(entry.mime) &&
    content;
  if (!valid) throw new UserError("other", attachmentDataTexts.damaged);
  const full = value as AttachmentEntry;
  return { ...full, client_id: full.client_id ?? null, note_id: full.note_id ?? null };
}

export const attachmentsSection: DataSection = {
  name: "attachments",
  exportData,
  importData,
};
