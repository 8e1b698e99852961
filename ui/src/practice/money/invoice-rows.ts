// Payment documents as the table stores them.
import type { PaymentMethod } from "./money-settings";

export interface InvoiceRow {
  readonly id: string;
  readonly number: string;
  readonly client_id: string | null;
  readonly appointment_id: string | null;
  readonly payer_name: string;
  readonly payer_address: string;
  readonly description: string;
  readonly issued: string;
  readonly amount_cents: number;
  readonly method: PaymentMethod;
  readonly paid_on: string | null;
  readonly cancelled: number;
  readonly created_at: string;
  readonly payer_id: string | null;
  /** `advance` or `onsite` once paid, else empty. */
  readonly paid_where: string;
  readonly ekasa_no: string;
  readonly vs: string;
  /** The lines as JSON. */
  readonly items: string;
  /** from + ".." + to, or empty. */
  readonly period: string;
  readonly due: string | null;
}

export const INVOICE_COLUMNS =
  "id, number, client_id, appointment_id, payer_name, payer_address, description, issued, amount_cents, method, paid_on, cancelled, created_at, payer_id, paid_where, ekasa_no, vs, items, period, due";

/** The variable symbol: the stored one, else the digits of the number without leading zeros. */
export function variableSymbol(invoice: Pick<InvoiceRow, "vs" | "number">): string {
  if (invoice.vs !== "") return invoice.vs;
  return invoice.number.replace(/\D/g, "").replace(/^0+/, "");
}

/** Unpaid and not cancelled. */
export function isOpen(invoice: Pick<InvoiceRow, "paid_on" | "cancelled">): boolean {
  return invoice.paid_on === null && invoice.cancelled === 0;
}
