// Rows of the data document written back into a table: only the columns this
// schema has are taken (a newer document's extra columns are dropped, never
// spliced into SQL), and every value is bound.
import type { Connection } from "../connection";
import type { Row, SqlValue } from "../ports";

export async function insertRows(tx: Connection, table: string, rows: readonly Row[] = []): Promise<void> {
  if (rows.length === 0) return;
  const columns = new Set((await tx.all<{ name: string }>("SELECT name FROM pragma_table_info(?)", [table])).map((column) => column.name));
  for (const row of rows) {
    const names = Object.keys(row).filter((name) => columns.has(name));
    if (names.length === 0) continue;
    const values = names.map((name) => row[name] as SqlValue);
    await tx.run(`INSERT INTO ${table} (${names.join(", ")}) VALUES (${names.map(() => "?").join(", ")})`, values);
  }
}
