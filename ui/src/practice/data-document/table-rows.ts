// Rows of a table as the document carries them, read back: only the columns
// this schema has are written (a newer document's extra columns are dropped,
// never spliced into SQL), and every value is bound.
import type { Connection } from "../connection";
import type { Row, SqlValue } from "../ports";

export async function tableColumns(tx: Connection, table: string): Promise<Set<string>> {
  return new Set((await tx.all<{ name: string }>("SELECT name FROM pragma_table_info(?)", [table])).map((column) => column.name));
}

/** Inserts the rows into the table; values that are not plain SQL values are stored as JSON text. */
export async function insertRows(tx: Connection, table: string, rows: readonly Row[]): Promise<void> {
  const columns = await tableColumns(tx, table);
  for (const row of rows) {
    const names = Object.keys(row).filter((name) => columns.has(name));
    if (names.length === 0) continue;
    const values = names.map((name) => sqlValue(row[name]));
    await tx.run(`INSERT INTO ${table} (${names.join(", ")}) VALUES (${names.map(() => "?").join(", ")})`, values);
  }
}

function sqlValue(value: unknown): SqlValue {
  if (value === undefined) return null;
  if (value === null || typeof value === "string" || typeof value === "number") return value;
  if (typeof value === "boolean") return value ? 1 : 0;
  return JSON.stringify(value);
}

/** The member as a list of rows; anything else reads as none. */
export function rowsOf(value: unknown): Row[] {
  return Array.isArray(value) ? value.filter((row): row is Row => typeof row === "object" && row !== null && !Array.isArray(row)) : [];
}
