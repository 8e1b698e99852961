// Issuing, paying and cancelling payment documents, and their events.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import { isDate } from "../local-time";
import { addDays } from "../calendar/wall-time";
import { pointDecimal } from "./amounts";
import { INVOICE_COLUMNS, type InvoiceRow } from "./invoice-rows";
import { checkedLines, linesDescription, linesTotal, type InvoiceLine } from "./lines";
import { PAYMENT_METHODS, type PaymentMethod } from "./money-settings";
import { nextNumber } from "./numbering";
import { moneySettings, requireInvoicing, type MoneyScope } from "./scope";
import { moneyTexts, type InvoiceAction } from "./texts";

export type PaidWhere = "advance" | "onsite";

export interface IssueInput {
  readonly clientId?: string | null;
  readonly appointmentId?: string | null;
  readonly payerId?: string | null;
  readonly payerName: string;
  readonly payerAddress?: string | undefined;
  readonly lines: readonly InvoiceLine[];
  readonly method: PaymentMethod;
  readonly paid: boolean;
  /** Transfers paid before issuing are `advance` (the default); cash and card are always on site. */
  readonly place?: PaidWhere | undefined;
  readonly ekasaNo?: string | undefined;
  /** Default today. */
  readonly issued?: string | undefined;
  readonly period?: string;
}

export interface Payment {
  readonly date?: string;
  readonly place?: PaidWhere;
  readonly ekasaNo?: string;
  readonly channel?: string;
}

export interface InvoiceFilter {
  readonly from?: string;
  readonly to?: string;
  readonly unpaid?: boolean;
  readonly client?: string;
}

export interface InvoiceEvent {
  readonly id: number;
  readonly invoice_id: string;
  readonly at: string;
  readonly action: InvoiceAction;
  readonly channel: string;
  readonly recipient: string;
  readonly detail: string;
}

const INSERT = `INSERT INTO invoices (id, number, client_id, appointment_id, payer_name, payer_address, description, issued,
    amount_cents, method, paid_on, created_at, payer_id, paid_where, ekasa_no, items, period, due)
  VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`;

const LIST = `SELECT ${INVOICE_COLUMNS} FROM invoices
  WHERE (? IS NULL OR issued >= ?) AND (? IS NULL OR issued <= ?) AND (? = 0 OR (paid_on IS NULL AND cancelled = 0))
    AND (? IS NULL OR client_id = ?)
  ORDER BY issued DESC, number DESC`;

export class Invoices {
  constructor(private readonly scope: MoneyScope) {}

  async invoice(id: string, db: Connection = this.scope.db): Promise<InvoiceRow | null> {
    const [row] = await db.all<InvoiceRow>(`SELECT ${INVOICE_COLUMNS} FROM invoices WHERE id = ?`, [id]);
    return row ?? null;
  }

  /** Newest first: by issue date, then number. */
  async list(filter: InvoiceFilter = {}): Promise<InvoiceRow[]> {
    const from = filter.from ?? null;
    const to = filter.to ?? null;
    const client = filter.client ?? null;
    const rows = await this.scope.db.all<InvoiceRow>(LIST, [from, from, to, to, filter.unpaid ? 1 : 0, client, client]);
    return rows.filter((row) => row.client_id === null || this.scope.isVisible(row.client_id));
  }

  /** Open documents, oldest due first. */
  async unpaid(): Promise<InvoiceRow[]> {
    const rows = await this.list({ unpaid: true });
    return rows.sort((a, b) => (a.due ?? a.issued).localeCompare(b.due ?? b.issued) || a.number.localeCompare(b.number));
  }

  /**
   * Issues a document with its number, lines, events and journal entry in one
   * transaction; pass the scope of a running transaction as `db` to join it.
   */
  async issue(input: IssueInput, db: Connection = this.scope.db): Promise<InvoiceRow> {
    requireInvoicing(this.scope);
    const lines = checkedLines(input.lines);
    const method = input.method;
    if (!PAYMENT_METHODS.includes(method)) throw new FieldError("method", moneyTexts.methodUnknown);
    if (method !== "transfer" && input.place === "advance") throw new FieldError("place", moneyTexts.onSiteOnly);
    const payerName = (input.payerName ?? "").trim();
    if (payerName === "") throw new FieldError("payer_name", moneyTexts.payerRequired);
    const description = linesDescription(lines);
    if (description === "") throw new FieldError("description", moneyTexts.descriptionRequired);
    const amount = linesTotal(lines);
    if (!Number.isInteger(amount) || amount <= 0) throw new FieldError("amount_cents", moneyTexts.amountPositive);
    const issued = input.issued ?? this.scope.today();
    if (!isDate(issued)) throw new FieldError("issued", moneyTexts.lineInvalid);
    const place: PaidWhere | "" = !input.paid ? "" : method === "transfer" ? (input.place ?? "advance") : "onsite";
    const ekasa = (input.ekasaNo ?? "").trim();
    const due = input.paid ? null : addDays(issued, moneySettings(this.scope).due_days);
    const id = ulid(this.scope.clock);
    return transaction(db, async (tx) => {
      const number = await nextNumber(tx, issued);
      await tx.run(INSERT, [
        id, number, input.clientId ?? null, input.appointmentId ?? null, payerName, (input.payerAddress ?? "").trim(), description, issued,
        amount, method, input.paid ? issued : null, this.scope.stamp(), input.payerId ?? null, place, ekasa, JSON.stringify(lines), input.period ?? "", due,
      ]);
      await this.scope.log("invoice.create", input.clientId ?? null, number, tx);
      await this.addEvent(tx, id, "created", "", "", `${pointDecimal(amount)} €`);
      if (input.paid) await this.addEvent(tx, id, "paid", place === "onsite" ? "onsite" : "", "", paidDetail(place, ekasa));
      return (await this.invoice(id, tx))!;
    });
  }

  /** Marks an issued document paid; a document paid already keeps its first payment. */
  async pay(id: string, payment: Payment = {}, db: Connection = this.scope.db): Promise<InvoiceRow> {
    requireInvoicing(this.scope);
    return transaction(db, async (tx) => {
      const invoice = await this.invoice(id, tx);
      if (invoice === null || invoice.cancelled !== 0) throw new FieldError("invoice", moneyTexts.invoiceGone);
      if (invoice.paid_on !== null) throw new FieldError("invoice", moneyTexts.alreadyPaid);
      const place = payment.place ?? (invoice.method === "transfer" ? "advance" : "onsite");
      if (place === "advance" && invoice.method !== "transfer") throw new FieldError("place", moneyTexts.onSiteOnly);
      const date = payment.date ?? this.scope.today();
      if (!isDate(date)) throw new FieldError("date", moneyTexts.lineInvalid);
      const ekasa = (payment.ekasaNo ?? "").trim();
      await tx.run("UPDATE invoices SET paid_on = ?, paid_where = ?, ekasa_no = ? WHERE id = ? AND cancelled = 0 AND paid_on IS NULL", [
        date, place, ekasa, id,
      ]);
      await this.scope.log("invoice.paid", invoice.client_id, invoice.number, tx);
      await this.addEvent(tx, id, "paid", payment.channel ?? (place === "onsite" ? "onsite" : ""), "", paidDetail(place, ekasa));
      return (await this.invoice(id, tx))!;
    });
  }

  /** Storno: the document stays with its number; what was sold or credited on it goes with it. */
  async cancel(id: string, db: Connection = this.scope.db): Promise<void> {
    requireInvoicing(this.scope);
    await transaction(db, async (tx) => {
      const invoice = await this.invoice(id, tx);
      if (invoice === null || invoice.cancelled !== 0) throw new FieldError("invoice", moneyTexts.invoiceGone);
      await tx.run("UPDATE invoices SET cancelled = 1 WHERE id = ?", [id]);
      await tx.run("UPDATE vouchers SET cancelled = 1 WHERE invoice_id = ?", [id]);
      await tx.run("UPDATE voucher_uses SET cancelled = 1 WHERE invoice_id = ?", [id]);
      await tx.run("UPDATE appointments SET payer_invoice = NULL WHERE payer_invoice = ?", [id]);
      await this.scope.log("invoice.cancel", invoice.client_id, invoice.number, tx);
      await this.addEvent(tx, id, "cancelled", "", "", "");
    });
  }

  /** Records what happened to a document (printed, sent, reminded...). */
  async event(id: string, action: InvoiceAction, channel = "", recipient = "", detail = ""): Promise<void> {
    this.scope.requireEditable();
    if ((await this.invoice(id)) === null) throw new FieldError("invoice", moneyTexts.invoiceGone);
    await this.addEvent(this.scope.db, id, action, channel, recipient, detail);
  }

  events(id: string): Promise<InvoiceEvent[]> {
    return this.scope.db.all<InvoiceEvent>(
      "SELECT id, invoice_id, at, action, channel, recipient, detail FROM invoice_events WHERE invoice_id = ? ORDER BY at, id",
      [id],
    );
  }

  private async addEvent(db: Connection, id: string, action: InvoiceAction, channel: string, recipient: string, detail: string): Promise<void> {
    await db.run("INSERT INTO invoice_events (invoice_id, at, action, channel, recipient, detail) VALUES (?, ?, ?, ?, ?, ?)", [
      id, this.scope.stamp(), action, channel, recipient, detail,
    ]);
  }
}

function paidDetail(place: PaidWhere | "", ekasa: string): string {
  if (place !== "onsite") return "vopred";
  return ekasa === "" ? "na mieste" : `na mieste, eKasa ${ekasa}`;
}

