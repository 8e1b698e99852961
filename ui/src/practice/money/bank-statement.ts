// Reading a bank statement exported from internet banking as CSV. Banks name
// and order their columns differently, so the header is found by patterns
// over the first lines, for each of the separators banks use.
import { FieldError } from "../errors";
import { isDate } from "../local-time";
import { parseCents } from "./amounts";
import { moneyTexts } from "./texts";
import { folded } from "../../core/diacritics";

export interface StatementRow {
  /** The line's number in the file, from 1. */
  readonly line: number;
  readonly booked: string;
  readonly amount_cents: number;
  /** Digits without leading zeros, or empty. */
  readonly vs: string;
}

const SEPARATORS = [";", "\t", ","] as const;
const HEADER_LINES = 30;

type Pattern = RegExp;

const DATE_PATTERNS: Pattern[] = [/datum (zauctovania|uctovania|splatnosti|transakcie|pohybu)/, /booking date/, /^datum$/, /^date$/, /datum/, /date/];
const AMOUNT_PATTERNS: Pattern[] = [/^(suma|ciastka|amount|objem|castka)$/, /suma (transakcie|platby|v mene uctu)/, /amount/, /suma/, /ciastka/, /objem/, /castka/];
const VS_PATTERNS: Pattern[] = [/variabiln/, /^vs$/, /variable symbol/];
const DIRECTION_PATTERNS: Pattern[] = [/typ (transakcie|pohybu)/, /^smer$/, /^(kredit\/debet|c\/d|cd)$/, /credit.?debit/];
const OUTGOING = /debet|debit|odchadz|vydaj/;

/** Splits one line at the separator; fields may be double-quoted with doubled quotes inside. */
export function splitLine(line: string, separator: string): string[] {
  const fields: string[] = [];
  let field = "";
  let quoted = false;
  for (let i = 0; i < line.length; i += 1) {
    const char = line[i]!;
    if (quoted) {
      if (char === '"' && line[i + 1] === '"') {
        field += '"';
        i += 1;
      } else if (char === '"') quoted = false;
      else field += char;
    } else if (char === '"' && field.trim() === "") {
      quoted = true;
      field = "";
    } else if (char === separator) {
      fields.push(field);
      field = "";
    } else field += char;
  }
  fields.push(field);
  return fields.map((value) => value.trim());
}

const plain = (text: string) => folded(text).trim();

function findColumn(headers: readonly string[], patterns: readonly Pattern[], taken: readonly number[] = []): number {
  for (const pattern of patterns) {
    const index = headers.findIndex((header, at) => !taken.includes(at) && pattern.test(header));
    if (index >= 0) return index;
  }
  return -1;
}

interface Header {
  readonly at: number;
  readonly separator: string;
  readonly date: number;
  readonly amount: number;
  readonly vs: number;
  readonly direction: number;
}

function findHeader(lines: readonly string[]): Header | null {
  for (const separator of SEPARATORS) {
    for (let at = 0; at < Math.min(lines.length, HEADER_LINES); at += 1) {
      const headers = splitLine(lines[at]!, separator).map(plain);
      if (headers.length < 3) continue;
      const date = findColumn(headers, DATE_PATTERNS);
      const amount = findColumn(headers, AMOUNT_PATTERNS, [date]);
      if (date < 0 || amount < 0 || date === amount) continue;
      return { at, separator, date, amount, vs: findColumn(headers, VS_PATTERNS), direction: findColumn(headers, DIRECTION_PATTERNS) };
    }
  }
  return null;
}

/** YYYY-MM-DD at the start, or D.M.YYYY, or D/M/YYYY. */
export function statementDate(text: string): string | null {
  const iso = /^(\d{4}-\d{2}-\d{2})/.exec(text);
  if (iso !== null) return isDate(iso[1]!) ? iso[1]! : null;
  const local = /^(\d{1,2})\s*[./]\s*(\d{1,2})\s*[./]\s*(\d{4})/.exec(text);
  if (local === null) return null;
  const date = `${local[3]}-${local[2]!.padStart(2, "0")}-${local[1]!.padStart(2, "0")}`;
  return isDate(date) ? date : null;
}

function symbolOf(fields: readonly string[], column: number): string {
  const own = column >= 0 ? (fields[column] ?? "").replace(/\D/g, "").replace(/^0+/, "") : "";
  if (own !== "") return own;
  for (const field of fields) {
    const found = /\/?VS(\d{1,10})(?!\d)/.exec(field.replace(/\s+/g, ""));
    if (found !== null) return found[1]!.replace(/^0+/, "");
  }
  return "";
}

/** The incoming payments of a statement; a file without a date or amount column is refused and changes nothing. */
export function readStatement(text: string): StatementRow[] {
  const lines = text.replace(/^\uFEFF/, "").split(/\r\n|\r|\n/);
  const header = findHeader(lines);
  if (header === null) throw new FieldError("file", moneyTexts.bankNoHeader);
  const rows: StatementRow[] = [];
  for (let at = header.at + 1; at < lines.length; at += 1) {
    if (lines[at]!.trim() === "") continue;
    const fields = splitLine(lines[at]!, header.separator);
    const booked = statementDate(fields[header.date] ?? "");
    let amount = parseCents(fields[header.amount] ?? "");
    if (booked === null || amount === null) continue;
    const direction = header.direction >= 0 ? plain(fields[header.direction] ?? "") : "";
    if (OUTGOING.test(direction) || direction === "d") amount = -Math.abs(amount);
    if (amount <= 0) continue;
    rows.push({ line: at + 1, booked, amount_cents: amount, vs: symbolOf(fields, header.vs) });
  }
  return rows;
}
