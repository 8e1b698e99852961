// Sealed values: texts sealed by the core under the wrapped key of their
// owner (a client, a group activity, a school request or the practice) and
// bound to a record kind and id. After a start over the owner has a new key;
// what was sealed before opens only with the old key, once it is restored.
import { UserError } from "../core/errors";
import type { Connection } from "./connection";
import type { RecordKind, Vault } from "./ports";

export type OwnerTable = "clients" | "groups" | "school_requests";

export interface Owner {
  readonly table: OwnerTable | "practice";
  readonly id: string;
}

export const PRACTICE_OWNER: Owner = { table: "practice", id: "practice" };

export const sealedTexts = {
  oldKey: "Zamknuté starým heslom – vrátite to v Nastaveniach › Bezpečnosť › Staré záznamy.",
  noOwner: "Záznam sa nedá otvoriť – jeho vlastník už neexistuje.",
};

const KEY_OF: Readonly<Record<OwnerTable, string>> = {
  clients: "SELECT key_wrapped FROM clients WHERE id = ?",
  groups: "SELECT key_wrapped FROM groups WHERE id = ?",
  school_requests: "SELECT key_wrapped FROM school_requests WHERE id = ?",
};

// The owner's keys of earlier generations: its own, and for the practice
// also the keys of settings kept under "practice~" + the setting's name.
const OLD_KEYS_OF =
  "SELECT key_wrapped, wrap_gen FROM old_keys WHERE owner_id = ? OR substr(owner_id, 1, ?) = ? ORDER BY gen DESC";

export function oldKeyError(): UserError {
  return new UserError("old-key", sealedTexts.oldKey);
}

const failsToOpen = (error: unknown) => error instanceof UserError && error.code === "record";

export class SealedValues {
  constructor(private readonly vault: Vault) {}

  /** The owner's current wrapped key; the practice gets its key on first need. */
  async ownerKey(db: Connection, owner: Owner): Promise<string> {
    if (owner.table === "practice") return this.practiceKey(db);
    const [row] = await db.all<{ key_wrapped: string }>(KEY_OF[owner.table], [owner.id]);
    if (row === undefined) throw new UserError("record", sealedTexts.noOwner);
    return row.key_wrapped;
  }

  /**
   * Seals a text under the owner's current key. The row that stores it must
   * set `key_gen` to 0 in the same write: the value is of the current generation.
   */
  async seal(db: Connection, owner: Owner, kind: RecordKind, recordId: string, text: string): Promise<string> {
    return this.vault.seal(owner.id, await this.ownerKey(db, owner), kind, recordId, text);
  }

  /**
   * Opens a sealed value. When the owner's current key does not open it, the
   * owner's restored keys of earlier generations are tried, newest first;
   * a value whose generation is not restored yet fails with "old-key".
   */
  async open(db: Connection, owner: Owner, kind: RecordKind, recordId: string, sealed: string): Promise<string> {
    // Reading makes no practice key: without one, only an old key can open the value.
    const current = owner.table === "practice" ? await this.storedPracticeKey(db) : await this.ownerKey(db, owner);
    try {
      return await this.vault.open(owner.id, current, kind, recordId, sealed);
    } catch (error) {
      if (!failsToOpen(error)) throw error;
      return this.openWithOldKeys(db, owner, kind, recordId, sealed, current, error);
    }
  }

  /**
   * Opens a value that is only worth keeping while it opens, such as an
   * autosaved draft; null when no key of its owner opens it any more. A
   * value locked by a generation that can still be restored is not given up.
   */
  async openOrNull(db: Connection, owner: Owner, kind: RecordKind, recordId: string, sealed: string): Promise<string | null> {
    try {
      return await this.open(db, owner, kind, recordId, sealed);
    } catch (error) {
      if (failsToOpen(error)) return null;
      throw error;
    }
  }

  private async openWithOldKeys(
    db: Connection,
    owner: Owner,
    kind: RecordKind,
    recordId: string,
    sealed: string,
    current: string,
    firstError: unknown,
  ): Promise<string> {
    const rows = await db.all<{ key_wrapped: string; wrap_gen: number }>(OLD_KEYS_OF, [
      owner.id,
      owner.id.length + 1,
      `${owner.id}~`,
    ]);
    const tried = new Set([current]);
    let locked = false;
    for (const row of rows) {
      if (row.wrap_gen !== 0) {
        locked = true;
        continue;
      }
      if (tried.has(row.key_wrapped)) continue;
      tried.add(row.key_wrapped);
      try {
        return await this.vault.open(owner.id, row.key_wrapped, kind, recordId, sealed);
      } catch (error) {
        if (!failsToOpen(error)) throw error;
      }
    }
    if (locked) throw oldKeyError();
    throw firstError;
  }

  // Two tasks may both find no key and make one; the conditional upsert keeps
  // the first stored, and both use it.
  private async practiceKey(db: Connection): Promise<string> {
    const stored = await this.storedPracticeKey(db);
    if (stored !== "") return stored;
    const created = await this.vault.newClientKey(PRACTICE_OWNER.id);
    await db.run(
      "INSERT INTO settings (key, value) VALUES ('inbox_key_wrapped', ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value WHERE settings.value = ''",
      [created],
    );
    return this.storedPracticeKey(db);
  }

  private async storedPracticeKey(db: Connection): Promise<string> {
    const [row] = await db.all<{ value: string }>("SELECT value FROM settings WHERE key = 'inbox_key_wrapped'");
    return row?.value ?? "";
  }
}
