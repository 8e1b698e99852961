// The handover of the whole catalogue to a successor: the practice's
// document with a handover member, sealed exactly like a backup but under a
// new random 12-word code that is handed over separately from the file.
import { exportAll } from "../data-document/document";
import type { DataDocument } from "../data-document/section";
import type { Practice } from "../practice";
import type { Settings } from "../settings/defaults";
import { archiveName, countOf, HANDOVER_PREFIX, sealDocument } from "./backup-writer";

export const handoverTexts = {
  confirmTitle: "Vytvoriť balík na odovzdanie kartotéky?",
  confirmText: "Obsahuje všetky záznamy, zašifrované novým kódom (12 slov), ktorý odovzdáte nástupcovi alebo riaditeľovi.",
  codeLead: "Kód na prevzatie (odovzdajte ho nástupcovi alebo riaditeľovi oddelene od súboru):",
  printTitle: "Kód na prevzatie kartotéky – Talvoris",
  afterwards: "Keď má nástupca balík aj kód, kartotéku z tohto počítača zmažte.",
  journal: (clients: number, notes: number) => `${clients} klientov, ${notes} záznamov`,
};

export interface HandoverPackage {
  readonly name: string;
  readonly contents: string;
  /** The 16 random bytes of the code; the caller zeroes them once the words are shown. */
  readonly code: Uint8Array;
}

function practitionerName(settings: Settings): string {
  const name = [settings.title_before, settings.first_name, settings.last_name].filter((part) => part.trim() !== "").join(" ");
  return settings.title_after.trim() === "" ? name : `${name}, ${settings.title_after}`;
}

/** Builds the sealed package; the handover is journalled and recorded. */
export async function handoverPackage(practice: Practice): Promise<HandoverPackage> {
  practice.requireEditable();
  const exported = await exportAll(practice, { fileChunks: false });
  const settings = await practice.settings();
  const document: DataDocument = {
    ...exported,
    handover: {
      by: practitionerName(settings),
      at: exported.exportedAt,
      clients: countOf(exported, "clients"),
      notes: countOf(exported, "notes"),
      groups: countOf(exported, "groups"),
      requests: countOf(exported, "school_requests"),
    },
  };
  const code = crypto.getRandomValues(new Uint8Array(16));
  const contents = await sealDocument(code, document);
  await practice.log("handover.create", null, handoverTexts.journal(countOf(exported, "clients"), countOf(exported, "notes")));
  await practice.writeSettings({ handover_at: practice.stamp() });
  return { name: archiveName(HANDOVER_PREFIX, exported.exportedAt), contents, code };
}
