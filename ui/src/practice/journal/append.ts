// Appending to the journal of changes. Each entry carries the hash of the
// entry before it, so an entry changed, inserted or removed outside the
// program shows when the chain is checked.
import { transaction, type Connection } from "../connection";

const CHAIN_LABEL = "talvoris-journal-1";

export interface JournalEntry {
  readonly at: string;
  readonly action: string;
  readonly clientId: string | null;
  readonly detail: string;
}

/** Lower-case hex SHA-256 of the UTF-8 text. */
export async function sha256Hex(text: string): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", new TextEncoder().encode(text)));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

/** Names a client in the chain without its id, so deleting the client keeps the chain intact. */
export function clientFingerprint(clientId: string): Promise<string> {
  return sha256Hex(`talvoris|journal|${clientId}`);
}

export interface ChainedFields {
  readonly prev: string;
  readonly at: string;
  readonly action: string;
  readonly clientFp: string | null;
  readonly detail: string;
  readonly legacy: boolean;
}

/**
 * The hash of one entry: SHA-256 of a compact JSON array. The runtime's
 * JSON.stringify decides the escaping (quotation mark, backslash and control
 * characters only), so what is hashed never depends on a hand-made encoder.
 */
export function entryHash(entry: ChainedFields): Promise<string> {
  return sha256Hex(
    JSON.stringify([CHAIN_LABEL, entry.prev, entry.at, entry.action, entry.clientFp ?? "", entry.detail, entry.legacy ? 1 : 0]),
  );
}

/**
 * Appends one entry after the newest. Reading the newest hash and inserting
 * run in one transaction, so two appends can never chain to the same entry;
 * inside a running transaction pass its scope.
 */
export async function appendJournal(db: Connection, entry: JournalEntry): Promise<void> {
  const clientFp = entry.clientId === null ? null : await clientFingerprint(entry.clientId);
  await appendChained(db, [{ ...entry, clientFp, legacy: false }]);
}

/** An entry carried over from another journal (a restored backup), with its own fingerprint and legacy mark. */
export interface CarriedEntry extends JournalEntry {
  readonly clientFp: string | null;
  readonly legacy: boolean;
}

/** Appends entries in order after the newest, each chained to the one before. */
export async function appendChained(db: Connection, entries: readonly CarriedEntry[]): Promise<void> {
  await transaction(db, async (tx) => {
    const [newest] = await tx.all<{ hash: string | null }>("SELECT hash FROM journal ORDER BY id DESC LIMIT 1");
    let prev = newest?.hash ?? "";
    for (const entry of entries) {
      const hash = await entryHash({ prev, at: entry.at, action: entry.action, clientFp: entry.clientFp, detail: entry.detail, legacy: entry.legacy });
      await tx.run(
        "INSERT INTO journal (at, action, client_id, detail, client_fp, legacy, prev, hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        [entry.at, entry.action, entry.clientId, entry.detail, entry.clientFp, entry.legacy ? 1 : 0, prev, hash],
      );
      prev = hash;
    }
  });
}
