// The journal in the practice data document. On the way in the document's
// own chain is checked first; then every entry is chained anew onto this
// database's journal, in order. An entry without a hash (added outside the
// program) comes back as an entry from before the chain, so a later check
// of the restored journal still points at it.
import { rowsOf } from "../data-document/rows";
import type { DataDocument, DataSection } from "../data-document/section";
import { appendChained, type CarriedEntry } from "./append";
import { chainBreak, type ChainEntry } from "./check";

export const journalDataTexts = {
  broken: (exportedAt: string, reason: string, at: string) => `denník v zálohe z ${exportedAt}: ${reason} (${at})`,
};

const orNull = (value: unknown) => (typeof value === "string" ? value : null);
const text = (value: unknown) => (typeof value === "string" ? value : "");

function chainEntry(row: Record<string, unknown>): ChainEntry {
  return {
    at: text(row["at"]),
    action: text(row["action"]),
    client_id: orNull(row["client_id"]),
    detail: text(row["detail"]),
    client_fp: orNull(row["client_fp"]),
    legacy: row["legacy"] === 1 || row["legacy"] === true ? 1 : 0,
    prev: orNull(row["prev"]),
    hash: orNull(row["hash"]),
  };
}

function documentEntries(document: DataDocument): ChainEntry[] {
  return rowsOf(document["journal"]).map(chainEntry);
}

/** Where the journal a document carries breaks its chain, and why; null when it is whole. */
export async function journalBreakOf(document: DataDocument): Promise<{ readonly at: string; readonly reason: string } | null> {
  const entries = documentEntries(document);
  const broken = await chainBreak(entries);
  return broken === null ? null : { at: entries[broken.index]!.at, reason: broken.reason };
}

export const journalSection: DataSection = {
  name: "journal",
  async exportData({ practice }) {
    return {
      journal: await practice.db.all("SELECT at, action, client_id, detail, client_fp, legacy, prev, hash FROM journal ORDER BY id"),
    };
  },
  async importData({ practice, tx, document }) {
    const entries = documentEntries(document);
    const broken = await journalBreakOf(document);
    const carried: CarriedEntry[] = entries.map((entry) => ({
      at: entry.at,
      action: entry.action,
      clientId: entry.client_id,
      detail: entry.detail,
      clientFp: entry.client_fp,
      legacy: entry.legacy === 1 || entry.hash === null,
    }));
    await appendChained(tx, carried);
    // Written after the carried entries: before them, a new entry would stand
    // ahead of the entries from before the chain and break the restored chain.
    if (broken !== null) {
      const detail = journalDataTexts.broken(document.exportedAt, broken.reason, broken.at.replace("T", " "));
      await practice.log("journal.broken", null, detail, tx);
    }
  },
};
