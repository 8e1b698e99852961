// The journal as a CSV table: when, what, for which client (by id) and the
// detail, oldest first.
import { csvTable } from "../exports/csv";
import { fillLabel, type Vocabulary } from "../vocabulary";
import { actionLabel, shownDetail, type JournalListEntry } from "./listing";

export function journalCsv(entries: readonly JournalListEntry[], words: Vocabulary): string {
  const header = ["Čas", "Úkon", fillLabel("{One.nom} (ID)", words), "Podrobnosti"];
  return csvTable(
    header,
    entries.map((entry) => [entry.at.replace("T", " "), actionLabel(entry.action, words), entry.client_id, shownDetail(entry, words)]),
  );
}

/** "dennik-ukonov-" and the day of the export. */
export function journalCsvName(today: string): string {
  return `dennik-ukonov-${today}.csv`;
}
