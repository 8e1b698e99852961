// Reading a backup or handover file for a restore: the archive opened with
// the secret, and the document inside checked before anything is created.
// The restore-pending marker says, after an interruption, which catalogue
// was being filled and from where.
import { isDataDocument } from "../data-document/document";
import type { DataDocument } from "../data-document/section";
import { ArchiveError, openArchive } from "./archive";

export const restoreTexts = {
  pickFile: "Vyberte súbor zálohy (.talvoris).",
  passwordMismatch: "Heslá sa nezhodujú – napíšte nové heslo do oboch polí rovnako.",
  interrupted:
    "Obnova sa minule nedokončila (napríklad pre výpadok prúdu). Kartotéka je prázdna – vyberte tú istú zálohu znova. Nič sa nezmazalo.",
  askPassword: "Zadajte heslo k záznamom.",
  restored: "Záloha je obnovená.",
  received: "Kartotéka je prevzatá. Vaše meno a údaje zmeňte v Nastaveniach › Moje údaje.",
  notText: "Súbor nie je záloha aplikácie Talvoris.",
};

export interface OpenedBackup {
  readonly document: DataDocument;
  /** The document came from a handover to a successor, not from a backup. */
  readonly handover: boolean;
  /** The backup chunks its attachments need. */
  readonly chunks: readonly string[];
}

/** The file's bytes as the archive text; bytes that are no UTF-8 are no backup. */
export function archiveText(bytes: Uint8Array): string {
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    throw new ArchiveError("notBackup");
  }
}

export async function openBackup(text: string, secret: Uint8Array): Promise<OpenedBackup> {
  const opened = await openArchive(text, secret);
  if (!isDataDocument(opened.payload)) throw new ArchiveError("notBackup");
  const document = opened.payload;
  return { document, handover: typeof document["handover"] === "object" && document["handover"] !== null, chunks: opened.chunks };
}

export interface RestoreMarker {
  readonly catalog: string;
  /** ISO time the restore began. */
  readonly at: string;
  readonly source: "file" | "cloud";
}

export function parseMarker(json: string): RestoreMarker | null {
  try {
    const value = JSON.parse(json) as Partial<RestoreMarker> | null;
    if (typeof value?.catalog !== "string" || typeof value.at !== "string") return null;
    return { catalog: value.catalog, at: value.at, source: value.source === "cloud" ? "cloud" : "file" };
  } catch {
    return null;
  }
}
