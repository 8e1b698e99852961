// The single line of a service typed by hand: its text and amount.
import { FieldError } from "../../practice/errors";
import { parseCents } from "../../practice/money/amounts";
import type { InvoiceLine } from "../../practice/money/lines";
import { moneyTexts } from "../../practice/money/texts";

/** The line, or a field error on `amount` for an amount that is no positive sum. */
export function serviceLine(text: string, amount: string): InvoiceLine {
  const cents = parseCents(amount);
  if (cents === null || cents <= 0) throw new FieldError("amount", moneyTexts.itemPrice);
  return { text, qty: 1, unit_cents: cents };
}
