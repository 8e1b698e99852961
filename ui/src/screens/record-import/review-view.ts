// What the import wizard shows of found records and of the finished import.
import type { Vocabulary } from "../../practice/vocabulary";

/** The choice of a new client among the clients here. */
export const NEW_CLIENT = "new";

/** The record's first line of its own text, after the line that says where it came from. */
export function recordExcerpt(text: string): string {
  const own = text.replace(/^\[Prenesené zo súboru[^\n]*\]\n\n/, "");
  const line = own.split("\n").find((candidate) => candidate.trim() !== "") ?? "";
  return line.length > 140 ? `${line.slice(0, 139)}…` : line;
}

export function importedText(records: number, newClients: number, words: Vocabulary): string {
  const clients = newClients > 0 ? `, nových ${words.many.gen}: ${newClients}` : "";
  return `Prenesené záznamy: ${records}${clients}.`;
}
