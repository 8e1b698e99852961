// Lists of rows come over the message channel as a table: the member names
// once, then each row's values in their order. That is about a third fewer
// bytes for WebKit to carry and for JSON.parse to read than one object per
// row.

/**
 * The rows of a table, as the objects JSON.parse makes of rows written as
 * objects: plain objects whose own members follow the names' order. A member
 * named "__proto__" stays an own member, as in JSON.parse, and never becomes
 * the row's prototype. Null for anything that is not such a table.
 */
export function rowsFromTable(table: unknown): unknown[] | null {
  if (!Array.isArray(table) || table.length === 0) return null;
  const names: unknown = table[0];
  if (!Array.isArray(names) || !names.every((name) => typeof name === "string")) return null;
  const columns = names as readonly string[];
  // Assignment would set the prototype for this one name; defining is slower,
  // so only tables that have it pay for it.
  const defining = columns.includes("__proto__");
  const rows = new Array<unknown>(table.length - 1);
  for (let index = 1; index < table.length; index += 1) {
    const values: unknown = table[index];
    if (!Array.isArray(values) || values.length !== columns.length) return null;
    const row: Record<string, unknown> = {};
    for (let column = 0; column < columns.length; column += 1) {
      const name = columns[column]!;
      if (defining && name === "__proto__") {
        Object.defineProperty(row, name, { value: values[column], writable: true, enumerable: true, configurable: true });
      } else {
        row[name] = values[column];
      }
    }
    rows[index - 1] = row;
  }
  return rows;
}
