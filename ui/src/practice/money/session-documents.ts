// Documents for sessions: the lines of an appointment (the session, then its
// extras), issuing them to the client, a service without a session, and the
// done sessions that still have no document.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import { appointmentRuleTexts } from "../calendar/appointments";
import { displayName } from "../clients/guardian-input";
import type { Finding } from "../completeness/findings";
import { slovakDate } from "../calendar/wall-time";
import { discounted } from "./amounts";
import type { ClientMoneys } from "./client-money";
import type { Invoices, IssueInput } from "./invoices";
import type { InvoiceRow } from "./invoice-rows";
import type { InvoiceLine } from "./lines";
import type { PriceList } from "./price-list";
import { moneySettings, requirePrivate, type MoneyScope } from "./scope";
import { moneyTexts } from "./texts";

export interface ExtraRow {
  readonly id: string;
  readonly appointment_id: string;
  readonly item_id: string | null;
  readonly label: string;
  readonly price_cents: number;
  readonly created_at: string;
}

export interface DocumentOptions {
  readonly method?: IssueInput["method"];
  readonly paid?: boolean;
  readonly place?: IssueInput["place"];
  readonly ekasaNo?: string;
  readonly issued?: string;
  /** The appointment a document without the session's own lines belongs to (a cancellation fee). */
  readonly appointmentId?: string;
}

interface ClientParty {
  readonly name: string;
  readonly address: string;
}

// A valid document: issued for the appointment and not cancelled.
const HAS_DOCUMENT = "EXISTS (SELECT 1 FROM invoices AS i WHERE i.appointment_id = a.id AND i.cancelled = 0)";

const DONE_WITHOUT_INVOICE = `SELECT a.id, a.client_id, a.start, a.price_cents FROM appointments AS a
  WHERE a.status = 'done' AND a.price_cents > 0 AND NOT ${HAS_DOCUMENT}
    AND NOT EXISTS (SELECT 1 FROM package_uses AS p WHERE p.appointment_id = a.id)
    AND NOT EXISTS (SELECT 1 FROM voucher_uses AS v WHERE v.appointment_id = a.id AND v.cancelled = 0 AND v.invoice_id IS NULL)
  ORDER BY a.start`;

export class SessionDocuments {
  constructor(
    private readonly scope: MoneyScope,
    private readonly invoices: Invoices,
    private readonly prices: PriceList,
    private readonly clients: ClientMoneys,
  ) {}

  extras(appointmentId: string): Promise<ExtraRow[]> {
    return this.scope.db.all<ExtraRow>("SELECT id, appointment_id, item_id, label, price_cents, created_at FROM appt_extras WHERE appointment_id = ? ORDER BY created_at, id", [
      appointmentId,
    ]);
  }

  /** Adds a priced item at the client's discount on the appointment's day. */
  async addExtra(appointmentId: string, itemId: string): Promise<string> {
    requirePrivate(this.scope);
    const appointment = await this.appointment(appointmentId);
    const item = await this.prices.item(itemId, appointment.start.slice(0, 10));
    if (item === null || item.price_cents === null) throw new FieldError("item", moneyTexts.itemMissing);
    const money = await this.clients.clientMoney(appointment.client_id);
    const id = ulid(this.scope.clock);
    await this.scope.db.run("INSERT INTO appt_extras (id, appointment_id, item_id, label, price_cents, created_at) VALUES (?, ?, ?, ?, ?, ?)", [
      id, appointmentId, itemId, item.name, discounted(item.price_cents, money.discount_pct), this.scope.stamp(),
    ]);
    return id;
  }

  async removeExtra(extraId: string): Promise<void> {
    requirePrivate(this.scope);
    await this.scope.db.run("DELETE FROM appt_extras WHERE id = ?", [extraId]);
  }

  /** The session line, then one line per extra. */
  async appointmentLines(appointmentId: string, db: Connection = this.scope.db): Promise<InvoiceLine[]> {
    const appointment = await this.appointment(appointmentId, db);
    const money = await this.clients.clientMoney(appointment.client_id, db);
    const discount = money.discount_pct > 0 ? ` (zľava ${money.discount_pct} %)` : "";
    const text = `${this.scope.current.invoice_text || moneyTexts.defaultService} ${slovakDate(appointment.start.slice(0, 10))}${discount}`;
    const extras = await db.all<ExtraRow>("SELECT label, price_cents FROM appt_extras WHERE appointment_id = ? ORDER BY created_at, id", [appointmentId]);
    return [{ text, qty: 1, unit_cents: appointment.price_cents }, ...extras.map((extra) => ({ text: extra.label, qty: 1, unit_cents: extra.price_cents }))];
  }

  /** The client's document for a session, paid on site or by transfer as the practice usually takes it. */
  async issueForAppointment(appointmentId: string, options: DocumentOptions = {}): Promise<InvoiceRow> {
    requirePrivate(this.scope);
    return transaction(this.scope.db, async (tx) => {
      const appointment = await this.appointment(appointmentId, tx);
      const party = await this.clientParty(appointment.client_id, tx);
      return this.invoices.issue(
        { ...this.paymentOf(options), clientId: appointment.client_id, appointmentId, payerName: party.name, payerAddress: party.address, lines: await this.appointmentLines(appointmentId, tx) },
        tx,
      );
    });
  }

  /** A service without a session, billed to the client (or the guardian) directly. */
  async invoiceService(clientId: string, lines: readonly InvoiceLine[], options: DocumentOptions = {}, db: Connection = this.scope.db): Promise<InvoiceRow> {
    requirePrivate(this.scope);
    const party = await this.clientParty(clientId, db);
    return this.invoices.issue({ ...this.paymentOf(options), clientId, appointmentId: options.appointmentId ?? null, payerName: party.name, payerAddress: party.address, lines }, db);
  }

  /**
   * Bills a price-list item as a service to the client, at the client's
   * discount and paid the way the practice usually takes payment; the fee of
   * an issued document. Null when the practice issues no documents or the
   * item costs nothing.
   */
  async billItem(clientId: string, itemId: string, db: Connection = this.scope.db): Promise<InvoiceRow | null> {
    if (this.scope.mode !== "private" || !this.scope.featureOn("money.invoices")) return null;
    const item = await this.prices.item(itemId, this.scope.today(), db);
    if (item === null || item.price_cents === null) throw new FieldError("price_item", moneyTexts.itemMissing);
    const money = await this.clients.clientMoney(clientId, db);
    const price = discounted(item.price_cents, money.discount_pct);
    if (price === 0) return null;
    const method = moneySettings(this.scope).method;
    return this.invoiceService(clientId, [{ text: item.name, qty: 1, unit_cents: price }], { method, paid: method !== "transfer" }, db);
  }

  /** Done sessions with a price and no document, package use or voucher use standing for one. */
  async doneWithoutInvoice(): Promise<{ id: string; client_id: string; start: string; price_cents: number }[]> {
    if (this.scope.mode !== "private") return [];
    return this.scope.db.all(DONE_WITHOUT_INVOICE);
  }

  /** Whether the bar after a session offers its document: a priced session of a private practice with no valid document yet. */
  async offersDocument(appointmentId: string): Promise<boolean> {
    if (this.scope.mode !== "private" || !this.scope.featureOn("money.invoices")) return false;
    const [row] = await this.scope.db.all<{ offered: number }>(
      `SELECT a.price_cents > 0 AND NOT ${HAS_DOCUMENT} AS offered FROM appointments AS a WHERE a.id = ?`,
      [appointmentId],
    );
    return row?.offered === 1;
  }

  /** Completeness's findings of done sessions without a document, when the practice bills. */
  async missingDocuments(): Promise<Finding[]> {
    if (!this.scope.featureOn("money.invoices")) return [];
    return (await this.doneWithoutInvoice()).map((row) => ({ kind: "invoice-missing", clientId: row.client_id, date: row.start.slice(0, 10), appointmentId: row.id }));
  }

  /** The guardian's name, else the client's full name with titles; the client's address. */
  async clientParty(clientId: string, db: Connection): Promise<ClientParty> {
    const [row] = await db.all<{ title_before: string; first_name: string; last_name: string; title_after: string; guardian_name: string; address: string }>(
      "SELECT title_before, first_name, last_name, title_after, guardian_name, address FROM clients WHERE id = ?",
      [clientId],
    );
    if (row === undefined) throw new FieldError("client_id", moneyTexts.payerRequired);
    return { name: row.guardian_name.trim() || displayName(row), address: row.address };
  }

  private paymentOf(options: DocumentOptions) {
    const method = options.method ?? "transfer";
    return { method, paid: options.paid ?? false, place: options.place, ekasaNo: options.ekasaNo, issued: options.issued };
  }

  private async appointment(id: string, db: Connection = this.scope.db) {
    const [row] = await db.all<{ id: string; client_id: string; start: string; price_cents: number; status: string }>(
      "SELECT id, client_id, start, price_cents, status FROM appointments WHERE id = ?",
      [id],
    );
    if (row === undefined) throw new FieldError("id", appointmentRuleTexts.missing);
    return row;
  }
}
