// Records locked by an old key generation in the practice data document.
// They cannot be opened to be sealed again, so they travel as stored, with
// the generations and the old wrapped keys that may one day open them: the
// old password or recovery words still restore them after a restore.
import type { Connection } from "../connection";
import { existingIds, insertRows, isRow, rowsOf } from "../data-document/rows";
import type { DataSection } from "../data-document/section";
import type { Row } from "../ports";
import { lockedBy, SEALED_TABLES } from "./sealed-tables";

// A file's content lives in chunks of the file store that no backup carries
// for a locked file; its row alone would name chunks that are not there.
const CARRIED = SEALED_TABLES.filter(({ table }) => table !== "files");

// Rows that hang on an owner. Groups and requests are owners: their own
// sections give them new keys. The money rows come after the billing rows;
// the section below puts their seal back.
const CHILD_TABLES = new Set(CARRIED.map(({ table }) => table).filter((table) => !["groups", "school_requests", "client_money"].includes(table)));

// Only these columns of a client's money row are sealed; the rest travels with the billing rows.
const MONEY_COLUMNS = "client_money.client_id, client_money.discount_sealed, client_money.key_gen";

export const oldRecordsSection: DataSection = {
  name: "old_records",
  async exportData({ practice }) {
    const db = practice.db;
    const done = await db.all<{ gen: number }>("SELECT gen FROM key_generations WHERE status = 'done' ORDER BY gen");
    if (done.length === 0) return {};
    const rows: Record<string, Row[]> = {};
    for (const table of CARRIED) {
      const columns = table.table === "client_money" ? MONEY_COLUMNS : `${table.table}.*`;
      const locked: Row[] = [];
      for (const { gen } of done) locked.push(...(await db.all(`SELECT ${columns} FROM ${table.table} WHERE ${lockedBy(table)}`, [gen])));
      if (locked.length > 0) rows[table.table] = locked;
    }
    return {
      old_records: {
        generations: await db.all("SELECT * FROM key_generations ORDER BY gen"),
        keys: await db.all("SELECT * FROM old_keys WHERE wrap_gen <> 0 ORDER BY owner_id, gen"),
        rows,
      },
    };
  },
  async importData({ tx, document }) {
    const old = document["old_records"];
    if (!isRow(old)) return;
    await insertRows(tx, "key_generations", rowsOf(old["generations"]), { orIgnore: true });
    await insertRows(tx, "old_keys", rowsOf(old["keys"]), { orIgnore: true });
    const rows = isRow(old["rows"]) ? old["rows"] : {};
    const parents = await knownParents(tx, document, rows);
    for (const { table } of CARRIED) {
      if (!CHILD_TABLES.has(table)) continue;
      await insertRows(tx, table, rowsOf(rows[table]).filter((row) => parents.holds(row)), { orIgnore: true });
    }
  },
};

/** The locked discounts of clients' money rows, once the billing rows are in. */
export const oldClientMoneySection: DataSection = {
  name: "old_records.client_money",
  async exportData() {
    return {};
  },
  async importData({ tx, document }) {
    const old = document["old_records"];
    const rows = isRow(old) && isRow(old["rows"]) ? rowsOf(old["rows"]["client_money"]) : [];
    const clients = await existingIds(tx, "clients");
    for (const row of rows) {
      const { client_id: clientId, discount_sealed: sealed, key_gen: gen } = row;
      if (typeof clientId !== "string" || !clients.has(clientId) || typeof sealed !== "string" || typeof gen !== "number") continue;
      await tx.run(
        "INSERT INTO client_money (client_id, discount_sealed, key_gen) VALUES (?, ?, ?) " +
          "ON CONFLICT(client_id) DO UPDATE SET discount_sealed = excluded.discount_sealed, key_gen = excluded.key_gen",
        [clientId, sealed, gen],
      );
    }
  },
};

/**
 * The rows a locked row may refer to: clients already in, notes of the
 * document (opened or locked, the opened ones come in later in the same
 * transaction) and groups already in. A row whose parent is missing is left
 * out instead of failing the whole restore at the commit.
 */
async function knownParents(tx: Connection, document: Row, rows: Row) {
  const clients = await existingIds(tx, "clients");
  const notes = new Set<string>();
  for (const row of [...rowsOf(document["notes"]), ...rowsOf(rows["notes"])]) if (typeof row["id"] === "string") notes.add(row["id"]);
  const groups = new Set((await tx.all<{ id: string }>("SELECT id FROM groups")).map((row) => row.id));
  const known: Record<string, ReadonlySet<string>> = { client_id: clients, note_id: notes, group_id: groups };
  return {
    holds(row: Row): boolean {
      return Object.entries(known).every(([column, ids]) => row[column] === undefined || row[column] === null || ids.has(row[column] as string));
    },
  };
}
