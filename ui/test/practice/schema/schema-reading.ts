// Reading a database's schema back in forms that tests can compare.
import type { Database } from "../../../src/practice/ports";

interface MasterRow {
  type: string;
  name: string;
  sql: string | null;
}

const collapse = (sql: string) =>
  sql.replace(/\s+/g, " ").replace(/\( /g, "(").replace(/ ([,)])/g, "$1").trim();

/** Every table, index and trigger (SQLite's own excepted) as "type name: SQL", whitespace collapsed, sorted. */
export async function schemaDump(db: Database): Promise<string> {
  const rows = await db.all<MasterRow>(
    "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name",
    [],
  );
  return rows.map((row) => `${row.type} ${row.name}: ${collapse(row.sql ?? "")}`).join("\n") + "\n";
}

export async function userVersion(db: Database): Promise<number> {
  const [row] = await db.all<{ user_version: number }>("PRAGMA user_version", []);
  return row!.user_version;
}

/** One table as the catalogue file lists it: columns, foreign keys, indexes. */
export interface TableStructure {
  columns: [string, string, number, string | null, number][];
  foreignKeys: [string, string, string, string][];
  indexes: [string, number, string, number, string[]][];
  checks?: string[];
}

export async function tableStructure(db: Database, table: string): Promise<TableStructure> {
  const columns = await db.all<{ name: string; type: string; notnull: number; dflt_value: string | null; pk: number }>(
    "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_xinfo(?) ORDER BY cid",
    [table],
  );
  const keys = await db.all<{ from: string; table: string; to: string; on_delete: string }>(
    "SELECT \"from\", \"table\", \"to\", on_delete FROM pragma_foreign_key_list(?) ORDER BY \"from\", \"table\"",
    [table],
  );
  const indexes = await db.all<{ name: string; unique: number; origin: string; partial: number }>(
    "SELECT name, \"unique\", origin, partial FROM pragma_index_list(?) ORDER BY name",
    [table],
  );
  const indexColumns = async (index: string) =>
    (await db.all<{ name: string }>("SELECT name FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno", [index])).map(
      (column) => column.name,
    );
  return {
    columns: columns.map((c) => [c.name, c.type, c.notnull, c.dflt_value, c.pk]),
    foreignKeys: keys.map((k) => [k.from, k.table, k.to, k.on_delete]),
    indexes: await Promise.all(indexes.map(async (i) => [i.name, i.unique, i.origin, i.partial, await indexColumns(i.name)] as TableStructure["indexes"][number])),
  };
}

/** Drops everything, so that one host can build many databases from nothing. */
export async function emptyDatabase(db: Database): Promise<void> {
  const tables = await db.all<{ name: string }>(
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
    [],
  );
  const drops = tables.map(({ name }) => `DROP TABLE "${name}";`).join(" ");
  await db.exec(`PRAGMA foreign_keys = OFF; BEGIN; ${drops} PRAGMA user_version = 0; COMMIT; PRAGMA foreign_keys = ON;`);
}
