// Strings and dates inside a PDF's dictionaries (title, language, dates).

/**
 * Printable ASCII stays a literal string; anything else is UTF-16BE with a
 * byte-order mark, written in hex so no byte of it can end the string early.
 */
export function pdfString(text: string): string {
  if (/^[\x20-\x7e]*$/.test(text)) return `(${text.replace(/[\\()]/g, (special) => `\\${special}`)})`;
  let hex = "FEFF";
  for (let index = 0; index < text.length; index++) hex += text.charCodeAt(index).toString(16).toUpperCase().padStart(4, "0");
  return `<${hex}>`;
}

/** D:YYYYMMDDHHMMSS and the local offset as +HH'MM', or Z at UTC. */
export function pdfDate(date: Date): string {
  const two = (value: number): string => String(value).padStart(2, "0");
  const local = `${date.getFullYear()}${two(date.getMonth() + 1)}${two(date.getDate())}${two(date.getHours())}${two(date.getMinutes())}${two(date.getSeconds())}`;
  const east = -date.getTimezoneOffset();
  if (east === 0) return `D:${local}Z`;
  const sign = east > 0 ? "+" : "-";
  return `D:${local}${sign}${two(Math.floor(Math.abs(east) / 60))}'${two(Math.abs(east) % 60)}'`;
}
