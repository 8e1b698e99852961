// Checking the journal's hash chain from the first entry to the last: the
// first entry that does not fit names where the journal was broken and why.
// A whole chain is then held against the practice's seal, which knows how
// far the journal reached.
import type { Connection } from "../connection";
import type { SealedValues } from "../sealed";
import { clientFingerprint, entryHash } from "./append";
import { checkJournalSeal } from "./seal";

export const journalCheckTexts = {
  noHash: "záznam bez odtlačku – pribudol mimo programu",
  legacyAmongNew: "záznam spred zavedenia ochrany je medzi novými",
  gap: "pred týmto záznamom niečo chýba alebo pribudlo",
  client: "zmenený klient",
  content: "zmenený obsah záznamu",
  broken: (at: string, reason: string) => `Denník úkonov je porušený od záznamu z ${at.replace("T", " ")} (${reason}).`,
  empty: "Denník úkonov je zatiaľ prázdny.",
  intact: (total: number, legacy: number) =>
    `Denník úkonov je neporušený (${total} záznamov${
      legacy === 0 ? "" : legacy === total ? " – všetky sú spred zavedenia ochrany" : `, z toho ${legacy} spred zavedenia ochrany`
    }).`,
};

export interface JournalCheck {
  readonly ok: boolean;
  readonly total: number;
  readonly legacy: number;
  /** The first entry that breaks the chain, and why; null also when the chain is whole but disagrees with the seal. */
  readonly broken: { readonly id: number; readonly at: string; readonly reason: string } | null;
  readonly summary: string;
}

/** An entry as the chain sees it: a stored row, or an entry of a data document. */
export interface ChainEntry {
  at: string;
  action: string;
  client_id: string | null;
  detail: string;
  client_fp: string | null;
  legacy: number;
  prev: string | null;
  hash: string | null;
}

interface StoredEntry extends ChainEntry {
  id: number;
}

const BATCH = 512;

const PAGE =
  "SELECT id, at, action, client_id, detail, client_fp, legacy, prev, hash FROM journal WHERE id > ? ORDER BY id LIMIT ?";

export async function checkJournal(db: Connection, sealed: SealedValues): Promise<JournalCheck> {
  let expected = "";
  let total = 0;
  let legacy = 0;
  let seenNew = false;
  for (let after = 0; ; ) {
    const page = await db.all<StoredEntry>(PAGE, [after, BATCH]);
    if (page.length === 0) break;
    for (const entry of page) {
      const reason = await breakIn(entry, expected, seenNew);
      if (reason !== null) {
        return { ok: false, total, legacy, broken: { id: entry.id, at: entry.at, reason }, summary: journalCheckTexts.broken(entry.at, reason) };
      }
      total += 1;
      if (entry.legacy === 1) legacy += 1;
      else seenNew = true;
      expected = entry.hash!;
    }
    after = page[page.length - 1]!.id;
  }
  const disagreement = await checkJournalSeal(db, sealed, total);
  if (disagreement !== null) return { ok: false, total, legacy, broken: null, summary: disagreement };
  const summary = total === 0 ? journalCheckTexts.empty : journalCheckTexts.intact(total, legacy);
  return { ok: true, total, legacy, broken: null, summary };
}

/** Where a list of entries, oldest first, breaks the chain and why; null when it is whole. */
export async function chainBreak(entries: readonly ChainEntry[]): Promise<{ readonly index: number; readonly reason: string } | null> {
  let expected = "";
  let seenNew = false;
  for (const [index, entry] of entries.entries()) {
    const reason = await breakIn(entry, expected, seenNew);
    if (reason !== null) return { index, reason };
    if (entry.legacy !== 1) seenNew = true;
    expected = entry.hash!;
  }
  return null;
}

async function breakIn(entry: ChainEntry, expected: string, seenNew: boolean): Promise<string | null> {
  if (entry.hash === null) return journalCheckTexts.noHash;
  if (entry.legacy === 1 && seenNew) return journalCheckTexts.legacyAmongNew;
  if ((entry.prev ?? "") !== expected) return journalCheckTexts.gap;
  // A deleted client leaves client_id empty and its fingerprint in place.
  if (entry.client_id !== null && (await clientFingerprint(entry.client_id)) !== entry.client_fp) return journalCheckTexts.client;
  const hash = await entryHash({
    prev: expected,
    at: entry.at,
    action: entry.action,
    clientFp: entry.client_fp,
    detail: entry.detail,
    legacy: entry.legacy === 1,
  });
  return hash === entry.hash ? null : journalCheckTexts.content;
}
