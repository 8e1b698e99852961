// The practice data document is written and read by sections: one module per
// domain, each owning a few of the document's members. Backups, the handover,
// the leave package and the restore test all go through the same sections, so
// a domain that gains tables adds one section and one line in the registry.
import type { Connection } from "../connection";
import type { Practice } from "../practice";

export const DATA_FORMAT = "talvoris-data";
export const DATA_VERSION = 1;

/** The document: fixed head members, then whatever the sections write. */
export interface DataDocument {
  readonly format: typeof DATA_FORMAT;
  readonly version: typeof DATA_VERSION;
  /** Local YYYY-MM-DDTHH:MM. */
  readonly exportedAt: string;
  readonly [member: string]: unknown;
}

export interface ExportContext {
  readonly practice: Practice;
  readonly exportedAt: string;
  /** Attachments go into backup chunks and are referred to by chunk name instead of embedded. */
  readonly fileChunks: boolean;
}

export interface ImportContext {
  readonly practice: Practice;
  /** The import's one transaction, with deferred foreign keys. */
  readonly tx: Connection;
  readonly document: DataDocument;
  /** The folder whose chunk store holds the document's chunked attachments; null for this computer's backup folder. */
  readonly chunkFolder: string | null;
}

export interface DataSection {
  /** For messages and logs. */
  readonly name: string;
  /** The members this section adds to the document. */
  exportData(context: ExportContext): Promise<Record<string, unknown>>;
  /** Reads the section's members back; sections run in registry order inside one transaction. */
  importData(context: ImportContext): Promise<void>;
}
