// Rows of a data document going back into tables. The document comes from a
// file, so nothing of it reaches SQL text: the columns are the table's own,
// read from its schema (a newer document's extra columns are dropped), and
// every value is a bound parameter.
import type { Connection } from "../connection";
import type { Row, SqlValue } from "../ports";

interface TableShape {
  readonly columns: ReadonlySet<string>;
  /** NOT NULL columns with a default: a null from the document means "take the default". */
  readonly defaulted: ReadonlySet<string>;
}

interface ColumnInfo {
  name: string;
  notnull: number;
  dflt_value: string | null;
}

async function tableShape(tx: Connection, table: string): Promise<TableShape> {
  const info = await tx.all<ColumnInfo>("SELECT name, \"notnull\", dflt_value FROM pragma_table_info(?)", [table]);
  return {
    columns: new Set(info.map((column) => column.name)),
    defaulted: new Set(info.filter((column) => column.notnull === 1 && column.dflt_value !== null).map((column) => column.name)),
  };
}

export interface InsertOptions {
  /** INSERT OR IGNORE: a row whose key is already there is left as it is. */
  readonly orIgnore?: boolean;
  /** Values that replace the document's (a new key, a link set later). */
  readonly override?: (row: Row) => Readonly<Record<string, unknown>> | Promise<Readonly<Record<string, unknown>>>;
}

/** Inserts the document's rows of one table; `table` is a name from code, never from the document. */
export async function insertRows(tx: Connection, table: string, rows: readonly unknown[], options: InsertOptions = {}): Promise<void> {
  const shape = await tableShape(tx, table);
  const verb = options.orIgnore === true ? "INSERT OR IGNORE" : "INSERT";
  for (const candidate of rows) {
    if (!isRow(candidate)) continue;
    const row = options.override === undefined ? candidate : { ...candidate, ...(await options.override(candidate)) };
    const names = Object.keys(row).filter(
      (name) => shape.columns.has(name) && !(row[name] === null && shape.defaulted.has(name)) && row[name] !== undefined,
    );
    if (names.length === 0) continue;
    await tx.run(
      `${verb} INTO ${table} (${names.map((name) => `"${name}"`).join(", ")}) VALUES (${names.map(() => "?").join(", ")})`,
      names.map((name) => sqlValue(row[name])),
    );
  }
}

/** A member of the document that should hold rows: its objects, or none. */
export function rowsOf(value: unknown): Row[] {
  return Array.isArray(value) ? value.filter(isRow) : [];
}

export function isRow(value: unknown): value is Row {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// A nested value (a list kept as JSON in a TEXT column) goes back as its JSON text.
function sqlValue(value: unknown): SqlValue {
  if (value === null || typeof value === "string" || typeof value === "number" || typeof value === "boolean") return value;
  return JSON.stringify(value);
}

/** The row without the named columns. */
export function withoutColumns(row: Row, left: readonly string[]): Row {
  const copy = { ...row };
  for (const name of left) delete copy[name];
  return copy;
}

/** The ids a table holds, for rows whose link must find its row. */
export async function existingIds(tx: Connection, table: "clients" | "notes"): Promise<Set<string>> {
  const rows = await tx.all<{ id: string }>(`SELECT id FROM ${table}`);
  return new Set(rows.map((row) => row.id));
}
