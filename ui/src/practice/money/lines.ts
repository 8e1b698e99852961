// The lines of a document: what each costs, the total, and the one-line
// description that the document's list and the accountant's table show.
import { FieldError } from "../errors";
import { moneyTexts } from "./texts";

export interface InvoiceLine {
  readonly text: string;
  /** 0 for an information line (for example the codes of a payer). */
  readonly qty: number;
  /** Negative only for a voucher credit, the last line. */
  readonly unit_cents: number;
}

export function linesTotal(lines: readonly InvoiceLine[]): number {
  return lines.reduce((sum, line) => sum + line.qty * line.unit_cents, 0);
}

/**
 * The lines as a document stores them: lines without text are dropped, every
 * other needs a whole quantity and price of at least 0, except one voucher
 * credit at the end (quantity 1, a negative price smaller than the rest).
 */
export function checkedLines(given: readonly InvoiceLine[]): InvoiceLine[] {
  const lines = given.map((line) => ({ text: String(line.text ?? "").trim(), qty: line.qty, unit_cents: line.unit_cents })).filter((line) => line.text !== "");
  const last = lines.at(-1);
  const credit = last !== undefined && typeof last.unit_cents === "number" && last.unit_cents < 0 ? last : null;
  const priced = credit === null ? lines : lines.slice(0, -1);
  for (const line of priced) {
    if (!wholeAtLeastZero(line.qty) || !wholeAtLeastZero(line.unit_cents)) throw new FieldError("items", moneyTexts.lineInvalid);
  }
  if (credit !== null) {
    const total = linesTotal(priced);
    if (credit.qty !== 1 || !Number.isInteger(credit.unit_cents) || -credit.unit_cents >= total) throw new FieldError("items", moneyTexts.creditInvalid);
  }
  return lines;
}

function wholeAtLeastZero(value: unknown): value is number {
  return typeof value === "number" && Number.isInteger(value) && value >= 0 && value <= 100_000_000;
}

export function linesDescription(lines: readonly InvoiceLine[]): string {
  if (lines.length === 1) return lines[0]!.text;
  return lines
    .filter((line) => line.qty > 0)
    .map((line) => (line.qty > 1 ? `${line.text} (${line.qty}×)` : line.text))
    .join("; ");
}

/** The stored JSON read back; a damaged value gives no lines instead of failing the whole list. */
export function storedLines(text: string): InvoiceLine[] {
  try {
    const parsed: unknown = JSON.parse(text);
    if (!Array.isArray(parsed)) return [];
    return parsed.filter(
      (line): line is InvoiceLine =>
        typeof line === "object" && line !== null && typeof line.text === "string" && Number.isInteger(line.qty) && Number.isInteger(line.unit_cents),
    );
  } catch {
    return [];
  }
}
