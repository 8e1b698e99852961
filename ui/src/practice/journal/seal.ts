// The hash chain shows an entry changed, inserted or removed in the middle,
// but not the newest entries cut off: the chain that is left is whole, and
// anyone with raw SQL can compute it. So the practice keeps, sealed under its
// own key, how many entries the journal had, the newest one's hash and
// whether the entries from before the chain were chained. Nobody without the
// keys can forge that seal. Entries written while the practice is locked
// come after the sealed ones; the check after the next unlock seals them too.
import { UserError } from "../../core/errors";
import type { Connection } from "../connection";
import { PRACTICE_OWNER, type SealedValues } from "../sealed";
import { CHAINED_MARKER, JOURNAL_SEAL } from "./legacy-chain";

const RECORD_ID = "journal-seal";

export interface JournalHead {
  readonly count: number;
  /** The newest entry's hash; empty for an empty journal. */
  readonly head: string;
  /** The marker that the entries from before the chain were chained was there. */
  readonly chained: boolean;
}

export const journalSealTexts = {
  cut: (sealed: number) => `Denník úkonov je porušený – chýbajú najnovšie záznamy (bolo ich aspoň ${sealed}).`,
  head: "Denník úkonov je porušený – najnovšie záznamy boli zmenené mimo programu.",
  marker: "Denník úkonov je porušený – chýba značka, že staršie záznamy sú zreťazené.",
  unreadable: "Denník úkonov je porušený – jeho pečať sa nedá overiť.",
};

const HEAD = `SELECT (SELECT count(*) FROM journal) AS count,
    coalesce((SELECT hash FROM journal ORDER BY id DESC LIMIT 1), '') AS head,
    EXISTS (SELECT 1 FROM settings WHERE key = ?) AS chained`;

const NTH_HASH = "SELECT coalesce(hash, '') AS hash FROM journal ORDER BY id LIMIT 1 OFFSET ?";

const STORED = "SELECT value FROM settings WHERE key = ?";

async function currentHead(db: Connection): Promise<JournalHead> {
  const [row] = await db.all<{ count: number; head: string; chained: number }>(HEAD, [CHAINED_MARKER]);
  return { count: row!.count, head: row!.head, chained: row!.chained === 1 };
}

/** The vault is locked, or the practice key is of a generation not restored: the seal waits for the next unlock. */
const waitsForKeys = (error: unknown) => error instanceof UserError && (error.code === "locked" || error.code === "old-key");

type StoredSeal =
  | { readonly kind: "none" | "waits" | "unreadable" }
  | { readonly kind: "open"; readonly head: JournalHead };

async function storedSeal(db: Connection, sealed: SealedValues): Promise<StoredSeal> {
  const [row] = await db.all<{ value: string }>(STORED, [JOURNAL_SEAL]);
  if (row === undefined) return { kind: "none" };
  try {
    return { kind: "open", head: parseHead(await sealed.open(db, PRACTICE_OWNER, "practice", RECORD_ID, row.value)) };
  } catch (error) {
    return { kind: waitsForKeys(error) ? "waits" : "unreadable" };
  }
}

/** What the journal's first `total` entries and the marker say against the seal; null when they agree. */
async function disagreement(db: Connection, stored: JournalHead, total: number): Promise<string | null> {
  if (stored.count > total) return journalSealTexts.cut(stored.count);
  if (stored.count > 0) {
    const [nth] = await db.all<{ hash: string }>(NTH_HASH, [stored.count - 1]);
    if (nth?.hash !== stored.head) return journalSealTexts.head;
  }
  if (stored.chained && !(await currentHead(db)).chained) return journalSealTexts.marker;
  return null;
}

/**
 * Moves the seal to the journal as it stands. Inside a transaction pass its
 * scope, so the seal and the entry it covers are written together. Nothing is
 * sealed while the vault is locked, and a journal that disagrees with its
 * seal keeps the old one, so the damage stays visible.
 */
export async function sealJournal(db: Connection, sealed: SealedValues): Promise<void> {
  const stored = await storedSeal(db, sealed);
  if (stored.kind === "unreadable") return;
  const head = await currentHead(db);
  if (stored.kind === "open") {
    if (sameHead(stored.head, head)) return;
    if ((await disagreement(db, stored.head, head.count)) !== null) return;
  }
  let value: string;
  try {
    value = await sealed.seal(db, PRACTICE_OWNER, "practice", RECORD_ID, JSON.stringify(head));
  } catch (error) {
    if (waitsForKeys(error)) return;
    throw error;
  }
  await db.run("INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value", [
    JOURNAL_SEAL,
    value,
  ]);
}

/**
 * Compares the journal with its seal; the summary of what disagrees, or null.
 * `total` is the number of entries whose chain was found whole. A seal that
 * cannot be opened yet (locked vault, an old generation) is no finding.
 */
export async function checkJournalSeal(db: Connection, sealed: SealedValues, total: number): Promise<string | null> {
  const stored = await storedSeal(db, sealed);
  if (stored.kind === "unreadable") return journalSealTexts.unreadable;
  return stored.kind === "open" ? disagreement(db, stored.head, total) : null;
}

const sameHead = (a: JournalHead, b: JournalHead) => a.count === b.count && a.head === b.head && a.chained === b.chained;

function parseHead(text: string): JournalHead {
  const parsed: unknown = JSON.parse(text);
  if (typeof parsed !== "object" || parsed === null) throw new Error("seal");
  const { count, head, chained } = parsed as Record<string, unknown>;
  if (!Number.isSafeInteger(count) || (count as number) < 0 || typeof head !== "string" || typeof chained !== "boolean") {
    throw new Error("seal");
  }
  return { count: count as number, head, chained };
}
