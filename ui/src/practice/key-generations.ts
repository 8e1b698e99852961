// Which sealed rows belong to which key generation. A start over gives every
// owner a new key and files the old wrapped keys in `old_keys`; a row whose
// `key_gen` is N > 0 stays locked until the owner's key of generation N is
// restored (rewrapped under the current master key, `wrap_gen` = 0).
import { transaction, type Connection } from "./connection";
import type { Vault } from "./ports";
import type { OwnerTable, SealedValues } from "./sealed";
import { storeSettings } from "./settings/store";

interface SealedTable {
  readonly table: string;
  /** The SQL naming the owner id of a row. */
  readonly owner: string;
  /** The rows that hold a sealed value at all. */
  readonly only?: string;
}

// In the order the practice data document exports them.
const SEALED_TABLES: readonly SealedTable[] = [
  { table: "notes", owner: "notes.client_id" },
  { table: "note_versions", owner: "note_versions.client_id" },
  { table: "note_closings", owner: "note_closings.client_id" },
  { table: "care_items", owner: "coalesce(care_items.client_id, 'practice')" },
  { table: "attachments", owner: "attachments.client_id" },
  { table: "files", owner: "coalesce(files.client_id, 'practice')" },
  { table: "issued_docs", owner: "issued_docs.client_id", only: "issued_docs.client_id IS NOT NULL" },
  { table: "group_meetings", owner: "group_meetings.group_id" },
  { table: "client_money", owner: "client_money.client_id", only: "client_money.discount_sealed IS NOT NULL" },
  { table: "groups", owner: "groups.id" },
  { table: "school_requests", owner: "school_requests.id" },
  { table: "phone_inbox", owner: "'practice'" },
];

const OWNER_TABLES: readonly OwnerTable[] = ["clients", "groups", "school_requests"];

// The settings whose JSON value carries a key of its own beside the practice key.
const KEYED_SETTINGS = ["storage_keyring", "sync_state", "camera_link"] as const;

// Rows of the table locked by generation ?1. Table and owner come from the list above, never from input.
function lockedBy({ table, owner, only }: SealedTable): string {
  const holding = only === undefined ? "" : `${only} AND `;
  return `${holding}${table}.key_gen = ?1 AND NOT EXISTS (SELECT 1 FROM old_keys WHERE old_keys.owner_id = ${owner} AND old_keys.gen = ?1 AND old_keys.wrap_gen = 0)`;
}

const sealedTable = (name: string) => SEALED_TABLES.find((entry) => entry.table === name)!;

// The rows a user would miss: notes, items, files, documents and group work.
const COUNTED_LOCKED = [
  "notes",
  "care_items",
  "files",
  "attachments",
  "issued_docs",
  "group_meetings",
  "groups",
  "school_requests",
].map((name) => {
  const table = sealedTable(name);
  return name === "attachments" ? { ...table, only: "attachments.data_sealed <> ''" } : table;
});
const COUNT_LOCKED = `SELECT ${COUNTED_LOCKED.map((table) => `(SELECT count(*) FROM ${table.table} WHERE ${lockedBy(table)})`).join(" + ")} AS locked`;

export interface OldGeneration {
  readonly gen: number;
  readonly created_at: string;
  readonly restored_at: string | null;
  readonly archived: boolean;
  /** Rows still locked by the generation. */
  readonly locked: number;
}

export type Journal = (db: Connection, action: string, detail: string) => Promise<void>;

export class KeyGenerations {
  constructor(
    private readonly db: Connection,
    private readonly vault: Vault,
    private readonly sealed: SealedValues,
    private readonly journal: Journal,
  ) {}

  /** Completed start overs, newest first. */
  async oldGenerations(): Promise<OldGeneration[]> {
    const rows = await this.db.all<{ gen: number; created_at: string; restored_at: string | null; archive: string }>(
      "SELECT gen, created_at, restored_at, archive FROM key_generations WHERE status = 'done' ORDER BY gen DESC",
    );
    const generations: OldGeneration[] = [];
    for (const row of rows) {
      const [count] = await this.db.all<{ locked: number }>(COUNT_LOCKED, [row.gen]);
      generations.push({
        gen: row.gen,
        created_at: row.created_at,
        restored_at: row.restored_at,
        archived: row.archive !== "",
        locked: count?.locked ?? 0,
      });
    }
    return generations;
  }

  /**
   * Files away the keys of the generation a start over has just replaced:
   * every owner's key goes to `old_keys`, every sealed row of the current
   * generation is marked as of generation `gen`, and every owner gets a new
   * key. Runs in the caller's transaction, after the vault has started over.
   */
  async completeStartOver(tx: Connection, gen: number, archive: string, createdAt: string): Promise<void> {
    await tx.run("INSERT OR IGNORE INTO key_generations (gen, status, created_at) VALUES (?, 'pending', ?)", [gen, createdAt]);
    // Keys restored earlier were wrapped under the master key that is now old.
    await tx.run("UPDATE old_keys SET wrap_gen = ? WHERE wrap_gen = 0", [gen]);
    for (const table of OWNER_TABLES) {
      await tx.run(
        `INSERT INTO old_keys (owner_table, owner_id, gen, key_wrapped, wrap_gen) SELECT '${table}', id, ?1, key_wrapped, ?1 FROM ${table}`,
        [gen],
      );
    }
    const practiceKey = await this.setting(tx, "inbox_key_wrapped");
    if (practiceKey !== "") await this.fileOldKey(tx, "practice", gen, practiceKey);
    for (const name of KEYED_SETTINGS) {
      const key = keyInJson(await this.setting(tx, name));
      if (key !== null && key !== practiceKey) await this.fileOldKey(tx, `practice~${name}`, gen, key);
    }
    for (const table of SEALED_TABLES) {
      const holding = table.only === undefined ? "" : ` AND ${table.only}`;
      await tx.run(`UPDATE ${table.table} SET key_gen = ? WHERE key_gen = 0${holding}`, [gen]);
    }
    for (const table of OWNER_TABLES) await this.giveNewKeys(tx, table);
    const extra = JSON.stringify({
      inbox_pub: await this.setting(tx, "inbox_pub"),
      inbox_priv_sealed: await this.setting(tx, "inbox_priv_sealed"),
    });
    const newPracticeKey = practiceKey === "" ? "" : await this.vault.newClientKey("practice");
    await storeSettings(tx, { inbox_key_wrapped: newPracticeKey, inbox_pub: "", inbox_priv_sealed: "" });
    await tx.run("UPDATE key_generations SET status = 'done', archive = ?, extra = ? WHERE gen = ?", [archive, extra, gen]);
    await this.journal(tx, "security.start_over", `nové heslo a obnovovací kľúč, staré záznamy odložené (generácia ${gen})`);
  }

  /**
   * Gives up the rows still locked by generation `gen` and its archive:
   * discount names are cleared, group and request details start empty under
   * the current keys, everything else locked is deleted. Resolves with the
   * number of rows affected.
   */
  async forgetOld(gen: number): Promise<number> {
    const count = await transaction(this.db, async (tx) => {
      let affected = 0;
      for (const table of SEALED_TABLES) affected += await this.forgetRows(tx, table, gen);
      await tx.run("DELETE FROM old_keys WHERE wrap_gen = ?", [gen]);
      await tx.run("UPDATE key_generations SET archive = '', extra = '' WHERE gen = ?", [gen]);
      return affected;
    });
    // A vault that never started over has no archive to forget.
    await this.vault.oldForget?.(gen);
    await this.journal(
      this.db,
      "security.old_forget",
      `zmazané staré záznamy a archív starého hesla (generácia ${gen}, záznamov ${count})`,
    );
    return count;
  }

  private async forgetRows(tx: Connection, table: SealedTable, gen: number): Promise<number> {
    if (table.table === "client_money") {
      return tx.run(`UPDATE client_money SET discount_sealed = NULL, key_gen = 0 WHERE ${lockedBy(table)}`, [gen]);
    }
    if (table.table === "groups" || table.table === "school_requests") {
      const rows = await tx.all<{ id: string }>(`SELECT id FROM ${table.table} WHERE ${lockedBy(table)}`, [gen]);
      const recordId = table.table === "groups" ? "detail" : "request";
      for (const { id } of rows) {
        const sealed = await this.sealed.seal(tx, { table: table.table, id }, "note", recordId, "{}");
        await tx.run(`UPDATE ${table.table} SET sealed = ?, key_gen = 0 WHERE id = ?`, [sealed, id]);
      }
      return rows.length;
    }
    return tx.run(`DELETE FROM ${table.table} WHERE ${lockedBy(table)}`, [gen]);
  }

  private async giveNewKeys(tx: Connection, table: OwnerTable): Promise<void> {
    const owners = await tx.all<{ id: string }>(`SELECT id FROM ${table}`);
    for (const { id } of owners) {
      await tx.run(`UPDATE ${table} SET key_wrapped = ? WHERE id = ?`, [await this.vault.newClientKey(id), id]);
    }
  }

  private async fileOldKey(tx: Connection, ownerId: string, gen: number, key: string): Promise<void> {
    await tx.run(
      "INSERT OR IGNORE INTO old_keys (owner_table, owner_id, gen, key_wrapped, wrap_gen) VALUES ('practice', ?1, ?2, ?3, ?2)",
      [ownerId, gen, key],
    );
  }

  private async setting(tx: Connection, key: string): Promise<string> {
    const [row] = await tx.all<{ value: string }>("SELECT value FROM settings WHERE key = ?", [key]);
    return row?.value ?? "";
  }
}

function keyInJson(json: string): string | null {
  try {
    const parsed: unknown = JSON.parse(json);
    if (typeof parsed !== "object" || parsed === null) return null;
    const key = (parsed as Record<string, unknown>)["key_wrapped"];
    return typeof key === "string" && key !== "" ? key : null;
  } catch {
    return null;
  }
}
