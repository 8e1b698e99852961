// Writing one backup: the whole practice as its data document, attachments
// put into backup chunks, sealed with the recovery secret into an archive
// whose name carries the export time, written into the backup folder. The
// chunks that no archive lists any more are collected right after.
import { exportAll } from "../data-document/document";
import type { DataDocument } from "../data-document/section";
import type { Practice } from "../practice";
import { sealArchive } from "./archive";
import type { BackupStore } from "./backup-store";

export const BACKUP_PREFIX = "talvoris-zaloha-";
export const HANDOVER_PREFIX = "talvoris-odovzdanie-";
const EXTENSION = ".talvoris";

/** Progress of one backup in per cent, as the screens show it. */
export const BACKUP_STEPS = { started: 5, sealed: 70, written: 90 } as const;

export const backupWriterTexts = {
  created: (clients: number, notes: number) => `${clients} klientov, ${notes} záznamov`,
};

export interface WrittenBackup {
  readonly name: string;
  readonly path: string;
  /** The archive text, for the copies. */
  readonly contents: string;
  readonly clients: number;
  readonly notes: number;
  /** Why the unneeded chunks could not be collected this time, or null; the backup stands either way. */
  readonly collectFailure: string | null;
}

/** "2026-01-05T10:30" → prefix + "2026-01-05-1030.talvoris". */
export function archiveName(prefix: string, exportedAt: string): string {
  return `${prefix}${exportedAt.replace("T", "-").replaceAll(":", "")}${EXTENSION}`;
}

/** The distinct backup chunk names the document's attachments refer to. */
export function documentChunks(document: DataDocument): string[] {
  const care = document["care"];
  const attachments = typeof care === "object" && care !== null ? (care as Record<string, unknown>)["attachments"] : null;
  if (!Array.isArray(attachments)) return [];
  const names = new Set<string>();
  for (const attachment of attachments) {
    const chunks = typeof attachment === "object" && attachment !== null ? (attachment as Record<string, unknown>)["chunks"] : null;
    if (Array.isArray(chunks)) for (const name of chunks) if (typeof name === "string") names.add(name);
  }
  return [...names];
}

export function countOf(document: DataDocument, member: string): number {
  const rows = document[member];
  return Array.isArray(rows) ? rows.length : 0;
}

/** Seals a document with `secret` exactly as a backup archive; the caller zeroes the secret. */
export function sealDocument(secret: Uint8Array, document: DataDocument): Promise<string> {
  return sealArchive(secret, JSON.stringify(document), document.exportedAt, documentChunks(document));
}

export async function writeBackup(
  practice: Practice,
  store: BackupStore,
  progress: (percent: number) => void = () => undefined,
): Promise<WrittenBackup> {
  progress(BACKUP_STEPS.started);
  const document = await exportAll(practice, { fileChunks: true });
  const secret = await store.recoverySecret();
  let contents: string;
  try {
    contents = await sealDocument(secret, document);
  } finally {
    secret.fill(0);
  }
  progress(BACKUP_STEPS.sealed);
  const name = archiveName(BACKUP_PREFIX, document.exportedAt);
  const path = await store.write(name, contents);
  progress(BACKUP_STEPS.written);
  // The archive is safely written; chunks only older archives needed may go after their grace day.
  let collectFailure: string | null = null;
  try {
    await store.collectChunks(false);
  } catch (error) {
    collectFailure = error instanceof Error ? error.message : String(error);
  }
  const clients = countOf(document, "clients");
  const notes = countOf(document, "notes");
  await practice.log("backup.create", null, backupWriterTexts.created(clients, notes));
  return { name, path, contents, clients, notes, collectFailure };
}
