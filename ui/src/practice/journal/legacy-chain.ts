// Entries written before the journal had its hash chain are chained once,
// the first time the practice opens after the chain came in. A marker keeps
// it from happening again: were the chain re-made whenever no entry has a
// hash, stripping every hash outside the program would silently make a new
// chain, and the check would find nothing.
import { transaction, type Connection } from "../connection";
import { clientFingerprint, entryHash } from "./append";

/** The settings row of the journal's seal; kept here as the seal's module builds on this one. */
export const JOURNAL_SEAL = "journal_seal";

/** The settings row that records that the legacy entries were chained. */
export const CHAINED_MARKER = "journal_chained";

export async function chainLegacyJournal(db: Connection): Promise<void> {
  await transaction(db, async (tx) => {
    const [marker] = await tx.all("SELECT 1 FROM settings WHERE key = ?", [CHAINED_MARKER]);
    if (marker !== undefined) return;
    // A sealed journal was chained long ago: a marker missing now was taken away, and the check says so.
    const [seal] = await tx.all("SELECT 1 FROM settings WHERE key = ?", [JOURNAL_SEAL]);
    if (seal !== undefined) return;
    // A journal that has hashes was chained before the marker existed; it stays as it is.
    const [hashed] = await tx.all("SELECT 1 FROM journal WHERE hash IS NOT NULL LIMIT 1");
    if (hashed === undefined) await chainUnhashed(tx);
    await tx.run("INSERT INTO settings (key, value) VALUES (?, '1')", [CHAINED_MARKER]);
  });
}

async function chainUnhashed(tx: Connection): Promise<void> {
  const entries = await tx.all<{ id: number; at: string; action: string; client_id: string | null; detail: string }>(
    "SELECT id, at, action, client_id, detail FROM journal WHERE legacy = 1 AND hash IS NULL ORDER BY id",
  );
  let prev = "";
  for (const entry of entries) {
    const clientFp = entry.client_id === null ? null : await clientFingerprint(entry.client_id);
    const hash = await entryHash({ prev, at: entry.at, action: entry.action, clientFp, detail: entry.detail, legacy: true });
    await tx.run("UPDATE journal SET client_fp = ?, prev = ?, hash = ? WHERE id = ?", [clientFp, prev, hash, entry.id]);
    prev = hash;
  }
}
