// A reminder of an open document, written for the practitioner to send
// herself: the program has no way of its own to e-mail a client.
import { slovakDate } from "../calendar/wall-time";
import { euro } from "./amounts";
import { variableSymbol, type InvoiceRow } from "./invoice-rows";

export const reminderTexts = {
  /** Days after the due date, for the list of open documents. */
  overdue: (days: number) => (days === 1 ? "1 deň po splatnosti" : days >= 2 && days <= 4 ? `${days} dni po splatnosti` : `${days} dní po splatnosti`),
  /** The reminder event's detail. */
  copied: "text pripomienky skopírovaný",
};

/** Whole days between the due date and today; 0 when the document is not overdue. */
export function daysOverdue(invoice: InvoiceRow, today: string): number {
  if (invoice.due === null || invoice.due >= today) return 0;
  return Math.round((Date.parse(`${today}T00:00Z`) - Date.parse(`${invoice.due}T00:00Z`)) / 86_400_000);
}

/** The reminder's text: the document, its amount and due date, and how to pay by transfer. */
export function reminderText(invoice: InvoiceRow, iban: string, signature: string): string {
  const due = invoice.due === null ? "" : ` so splatnosťou ${slovakDate(invoice.due)}`;
  const lines = [
    "Dobrý deň,",
    "",
    `dovoľujem si pripomenúť úhradu dokladu č. ${invoice.number} zo dňa ${slovakDate(invoice.issued)} na sumu ${euro(invoice.amount_cents)}${due}.`,
  ];
  if (invoice.method === "transfer" && iban.trim() !== "") lines.push(`Platbu prosím pošlite na účet ${iban.trim()}, variabilný symbol ${variableSymbol(invoice)}.`);
  lines.push("Ak ste už zaplatili, považujte túto správu za bezpredmetnú.", "", "Ďakujem", signature);
  return lines.join("\n");
}
