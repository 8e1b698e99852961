// CSV tables as spreadsheet programs in Slovakia open them: a byte-order
// mark, ";" between fields, CR LF after every line (the last one too).
const BOM = "\uFEFF";

/**
 * One field. A field that a spreadsheet would read as a formula (it begins
 * with "=", "+", "-", "@", a tab or CR) gets a leading apostrophe; a field
 * with ";", a quotation mark or a line break is quoted, inner quotes doubled.
 */
export function csvField(value: string | number | null): string {
  let text = value === null ? "" : String(value);
  if (/^[=+\-@\t\r]/.test(text)) text = `'${text}`;
  return /[;"\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

/** One line of fields, with its CR LF. */
export function csvLine(cells: readonly (string | number | null)[]): string {
  return `${cells.map(csvField).join(";")}\r\n`;
}

/** A whole file of lines: the byte-order mark, then the lines. */
export function csvFile(lines: readonly string[]): string {
  return BOM + lines.join("");
}

export function csvTable(header: readonly string[], rows: readonly (readonly (string | number | null)[])[]): string {
  return csvFile([header, ...rows].map(csvLine));
}
