// Document numbers run per year without gaps: YYYY-0001, YYYY-0002, ...
// The next number is read inside the transaction that inserts the row, so
// two documents issued at once cannot take the same one, and a cancelled
// document keeps its number for ever.
import type { Connection } from "../connection";

const NUMBERS_OF_YEAR = "SELECT number FROM invoices WHERE substr(number, 1, 5) = ?";

export async function nextNumber(tx: Connection, issued: string): Promise<string> {
  const prefix = `${issued.slice(0, 4)}-`;
  const rows = await tx.all<{ number: string }>(NUMBERS_OF_YEAR, [prefix]);
  let largest = 0;
  for (const { number } of rows) {
    const suffix = number.slice(prefix.length);
    if (/^\d+$/.test(suffix)) largest = Math.max(largest, Number(suffix));
  }
  return `${prefix}${String(largest + 1).padStart(4, "0")}`;
}
