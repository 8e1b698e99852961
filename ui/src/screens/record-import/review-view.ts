// What the import wizard shows of found records and of the finished import.
import type { ImportOutcome } from "../../practice/record-import/import-proposals";
import type { Vocabulary } from "../../practice/vocabulary";

/** The choice of a new client among the clients here. */
export const NEW_CLIENT = "new";

/** The opening of the record's own text on one line, after the line that says where it came from. */
export function recordExcerpt(text: string): string {
  const own = text.replace(/^\[Prenesené zo súboru[^\n]*\]\n\n/, "").replace(/\s+/g, " ").trim();
  return own.length > 160 ? `${own.slice(0, 159)}…` : own;
}

export function importedText(outcome: ImportOutcome, words: Vocabulary): string {
  const clients = outcome.newClients > 0 ? `, nových ${words.many.gen}: ${outcome.newClients}` : "";
  const files = outcome.files > 0 ? `, prílohy: ${outcome.files}` : "";
  const failed = outcome.failedFiles.length > 0 ? ` Tieto prílohy sa nepodarilo uložiť: ${outcome.failedFiles.join("; ")}.` : "";
  return `Prenesené záznamy: ${outcome.notes}${clients}${files}.${failed}`;
}
