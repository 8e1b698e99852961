// The generations a start over has left behind: how much each still locks,
// and giving up what is locked for good.
import { transaction, type Connection } from "../connection";
import type { GenerationContext } from "./context";
import { lockedBy, SEALED_TABLES, sealedTable, type SealedTable } from "./sealed-tables";

export interface OldGeneration {
  readonly gen: number;
  readonly created_at: string;
  readonly restored_at: string | null;
  /** The core still keeps the generation's archive, so its records can be restored. */
  readonly archived: boolean;
  /** Rows still locked by the generation. */
  readonly locked: number;
}

// The rows a user would miss: notes, items, files, documents and group work;
// a legacy attachment only while it still holds its content.
const COUNTED = ["notes", "care_items", "files", "attachments", "issued_docs", "group_meetings", "groups", "school_requests"]
  .map(sealedTable)
  .map((table) => (table.table === "attachments" ? { ...table, only: "attachments.data_sealed <> ''" } : table));
const COUNT_LOCKED = `SELECT ${COUNTED.map((table) => `(SELECT count(*) FROM ${table.table} WHERE ${lockedBy(table)})`).join(" + ")} AS locked`;

/** Completed start overs, newest first. */
export async function oldGenerations({ db }: GenerationContext): Promise<OldGeneration[]> {
  const rows = await db.all<{ gen: number; created_at: string; restored_at: string | null; archive: string }>(
    "SELECT gen, created_at, restored_at, archive FROM key_generations WHERE status = 'done' ORDER BY gen DESC",
  );
  const generations: OldGeneration[] = [];
  for (const row of rows) {
    const [count] = await db.all<{ locked: number }>(COUNT_LOCKED, [row.gen]);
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
 * Gives up the rows still locked by generation `gen` and its archive:
 * discount names are cleared, group and request details start empty under
 * the current keys, everything else locked is deleted. Resolves with the
 * number of rows affected.
 */
export async function forgetOld(context: GenerationContext, gen: number): Promise<number> {
  const count = await transaction(context.db, async (tx) => {
    let affected = 0;
    for (const table of SEALED_TABLES) affected += await forgetRows(context, tx, table, gen);
    await tx.run("DELETE FROM old_keys WHERE wrap_gen = ?", [gen]);
    await tx.run("UPDATE key_generations SET archive = '', extra = '' WHERE gen = ?", [gen]);
    return affected;
  });
  // A vault that never started over keeps no archive to forget.
  await context.vault.oldForget?.(gen);
  await context.log(
    context.db,
    "security.old_forget",
    `zmazané staré záznamy a archív starého hesla (generácia ${gen}, záznamov ${count})`,
  );
  return count;
}

async function forgetRows(context: GenerationContext, tx: Connection, table: SealedTable, gen: number): Promise<number> {
  if (table.table === "client_money") {
    return tx.run(`UPDATE client_money SET discount_sealed = NULL, key_gen = 0 WHERE ${lockedBy(table)}`, [gen]);
  }
  if (table.table === "groups" || table.table === "school_requests") {
    const rows = await tx.all<{ id: string }>(`SELECT id FROM ${table.table} WHERE ${lockedBy(table)}`, [gen]);
    const recordId = table.table === "groups" ? "detail" : "request";
    for (const { id } of rows) {
      const sealed = await context.sealed.seal(tx, { table: table.table, id }, "note", recordId, "{}");
      await tx.run(`UPDATE ${table.table} SET sealed = ?, key_gen = 0 WHERE id = ?`, [sealed, id]);
    }
    return rows.length;
  }
  return tx.run(`DELETE FROM ${table.table} WHERE ${lockedBy(table)}`, [gen]);
}
