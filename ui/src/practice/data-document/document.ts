// Writing the whole practice out as one document and reading it back into an
// empty practice. The sections do the domain work; this module fixes the
// document's head, the order, and the one transaction around the import.
import { ProgramError, UserError } from "../../core/errors";
import { outerTransaction, readConsistently } from "../connection";
import type { Practice } from "../practice";
import { DATA_SECTIONS } from "./registry";
import { DATA_FORMAT, DATA_VERSION, type DataDocument, type DataSection } from "./section";

export const dataDocumentTexts = {
  notOurs: "Súbor nie je záloha aplikácie Talvoris.",
  notEmpty: "Obnoviť sa dá len do prázdneho programu.",
};

export interface ExportOptions {
  readonly fileChunks: boolean;
}

export interface ImportOptions {
  readonly chunkFolder: string | null;
}

/**
 * The whole practice as one document, read as one state of the database:
 * a write landing between two sections (an autosave, the background cycle)
 * would leave rows that point at rows the document does not hold. Other
 * tasks go on reading meanwhile; their writes wait until the export is done.
 */
export function exportAll(practice: Practice, options: ExportOptions, sections: readonly DataSection[] = DATA_SECTIONS): Promise<DataDocument> {
  return readConsistently(practice.db, async (db) => {
    const consistent = await practice.through(db);
    const exportedAt = consistent.stamp();
    const context = { practice: consistent, exportedAt, fileChunks: options.fileChunks };
    const document: Record<string, unknown> = { format: DATA_FORMAT, version: DATA_VERSION, exportedAt };
    for (const section of sections) joinMembers(document, await section.exportData(context));
    return document as DataDocument;
  });
}

// Two sections may share a member (the care items and the attachments both
// live under `care`): their objects are joined, and a part written twice is
// a fault of the registry, not something to settle by order.
function joinMembers(document: Record<string, unknown>, members: Record<string, unknown>): void {
  for (const [name, value] of Object.entries(members)) {
    const existing = document[name];
    if (existing === undefined) {
      document[name] = value;
      continue;
    }
    if (!isPlainObject(existing) || !isPlainObject(value)) throw new ProgramError("other", `Člen dokumentu ${name} píšu dve časti.`);
    for (const part of Object.keys(value)) {
      if (part in existing) throw new ProgramError("other", `Člen dokumentu ${name}.${part} píšu dve časti.`);
    }
    document[name] = { ...existing, ...value };
  }
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function isDataDocument(value: unknown): value is DataDocument {
  if (typeof value !== "object" || value === null) return false;
  const head = value as Partial<DataDocument>;
  return head.format === DATA_FORMAT && head.version === DATA_VERSION && typeof head.exportedAt === "string";
}

/**
 * Reads a document into this practice, which must hold no clients. Every
 * section runs inside one transaction with deferred foreign keys, so a
 * failure anywhere leaves the database as it was.
 */
export async function importAll(practice: Practice, document: unknown, options: ImportOptions, sections: readonly DataSection[] = DATA_SECTIONS): Promise<void> {
  practice.requireEditable();
  if (!isDataDocument(document)) throw new UserError("other", dataDocumentTexts.notOurs);
  try {
    await outerTransaction(practice.db, async (tx) => {
      // Asked inside the transaction: a second import started at the same time finds the first one's clients.
      const [count] = await tx.all<{ clients: number }>("SELECT count(*) AS clients FROM clients");
      if ((count?.clients ?? 0) > 0) throw new UserError("other", dataDocumentTexts.notEmpty);
      await tx.exec("PRAGMA defer_foreign_keys = ON");
      const context = { practice, tx, document, chunkFolder: options.chunkFolder };
      for (const section of sections) await section.importData(context);
    });
  } finally {
    // The settings section read the document's settings into the practice;
    // after a rollback they must be the database's again.
    await practice.reload();
  }
}
