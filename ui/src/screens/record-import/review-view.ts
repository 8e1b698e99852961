// What the import wizard shows of found records and of the finished import.
import type { Vocabulary } from "../../practice/vocabulary";

/** The choice of a new client among the clients here. */
export const NEW_CLIENT = "new";

/** The opening of the record's own text on one line, after the line that says where it came from. */
export function recordExcerpt(text: string): string {
  const own = text.replace(/^\[Prenesené zo súboru[^\n]*\]\n\n/, "").replace(/\s+/g, " ").trim();
  return own.length > 160 ? `${own.slice(0, 159)}…` : own;
}

export function importedText(records: number, newClients: number, words: Vocabulary): string {
  const clients = newClients > 0 ? `, nových ${words.many.gen}: ${newClients}` : "";
  return `Prenesené záznamy: ${records}${clients}.`;
}
