// Payers other than the client (an employer, an insurer, a programme):
// their approved sessions and the summary invoice of a period.
import { transaction } from "../connection";
import { displayName } from "../clients/guardian-input";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import { isWhole } from "./amounts";
import type { Invoices } from "./invoices";
import type { InvoiceRow } from "./invoice-rows";
import type { InvoiceLine } from "./lines";
import { isEmail } from "./money-settings";
import { requirePrivate, type MoneyScope } from "./scope";
import { ublDraft } from "./ubl-draft";
import { moneyTexts } from "./texts";

export interface PayerRow {
  readonly id: string;
  readonly name: string;
  readonly address: string;
  readonly ico: string;
  readonly dic: string;
  readonly ic_dph: string;
  readonly email: string;
  readonly peppol_id: string;
  readonly contract: string;
  /** Approved sessions; 0 = no limit. */
  readonly sessions: number;
  /** A fixed price per session; 0 = the price list's. */
  readonly price_cents: number;
  readonly description: string;
  readonly archived: number;
  readonly created_at: string;
}

export type PayerInput = Partial<Omit<PayerRow, "archived" | "created_at">> & { readonly name: string };

export interface PayerCounter {
  readonly approved: number;
  readonly done: number;
  readonly planned: number;
  /** null when the payer approved no number of sessions. */
  readonly left: number | null;
}

const PAYER_COLUMNS = "id, name, address, ico, dic, ic_dph, email, peppol_id, contract, sessions, price_cents, description, archived, created_at";
const PEPPOL = /^\d{4}:[A-Za-z0-9._-]{1,50}$/;

/** The payer's address line on a document. */
export function payerAddressLine(payer: PayerRow): string {
  return [payer.address, payer.ico && `IČO ${payer.ico}`, payer.dic && `DIČ ${payer.dic}`, payer.contract && `zmluva ${payer.contract}`]
    .filter((part) => part !== "")
    .join(", ");
}

export class Payers {
  constructor(
    private readonly scope: MoneyScope,
    private readonly invoices: Invoices,
  ) {}

  payers(archived = false): Promise<PayerRow[]> {
    return this.scope.db.all<PayerRow>(`SELECT ${PAYER_COLUMNS} FROM payers WHERE (? = 1 OR archived = 0) ORDER BY name`, [archived ? 1 : 0]);
  }

  async payer(id: string): Promise<PayerRow | null> {
    const [row] = await this.scope.db.all<PayerRow>(`SELECT ${PAYER_COLUMNS} FROM payers WHERE id = ?`, [id]);
    return row ?? null;
  }

  async savePayer(input: PayerInput): Promise<string> {
    requirePrivate(this.scope);
    const payer = checkedPayer(input);
    const isNew = input.id === undefined;
    const id = input.id ?? ulid(this.scope.clock);
    await transaction(this.scope.db, async (tx) => {
      const values = [payer.name, payer.address, payer.ico, payer.dic, payer.ic_dph, payer.email, payer.peppol_id, payer.contract, payer.sessions, payer.price_cents, payer.description];
      if (isNew) {
        await tx.run(
          `INSERT INTO payers (name, address, ico, dic, ic_dph, email, peppol_id, contract, sessions, price_cents, description, id, created_at)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
          [...values, id, this.scope.stamp()],
        );
      } else {
        await tx.run(
          `UPDATE payers SET name = ?, address = ?, ico = ?, dic = ?, ic_dph = ?, email = ?, peppol_id = ?, contract = ?, sessions = ?, price_cents = ?, description = ? WHERE id = ?`,
          [...values, id],
        );
      }
      await this.scope.log(isNew ? "payer.create" : "payer.update", null, payer.name, tx);
    });
    return id;
  }

  async archivePayer(id: string): Promise<void> {
    requirePrivate(this.scope);
    await this.scope.db.run("UPDATE payers SET archived = 1 WHERE id = ?", [id]);
  }

  async payerCounter(payerId: string, clientId: string): Promise<PayerCounter> {
    const payer = await this.payer(payerId);
    const [counts] = (await this.scope.db.all<{ done: number; planned: number }>(
      `SELECT coalesce(sum(status IN ('done', 'no_show')), 0) AS done, coalesce(sum(status = 'planned'), 0) AS planned
       FROM appointments WHERE payer_id = ? AND client_id = ?`,
      [payerId, clientId],
    )) as [{ done: number; planned: number }];
    const approved = payer?.sessions ?? 0;
    return { approved, done: counts.done, planned: counts.planned, left: approved === 0 ? null : approved - counts.done - counts.planned };
  }

  /** Done and no-show appointments of the payer not yet on a document. */
  payerOpen(payerId: string, from = "0000-00-00", to = "9999-12-31") {
    return this.scope.db.all<{ id: string; client_id: string; start: string; price_cents: number }>(
      `SELECT id, client_id, start, price_cents FROM appointments
       WHERE payer_id = ? AND status IN ('done', 'no_show') AND payer_invoice IS NULL AND substr(start, 1, 10) BETWEEN ? AND ?
       ORDER BY start`,
      [payerId, from, to],
    );
  }

  /** One invoice to the payer for the period: lines grouped by price, no client names. */
  async summaryInvoice(payerId: string, from: string, to: string, options: { codes?: boolean } = {}): Promise<InvoiceRow> {
    requirePrivate(this.scope);
    const payer = await this.payer(payerId);
    if (payer === null) throw new FieldError("payer", moneyTexts.payerName);
    const open = await this.payerOpen(payerId, from, to);
    if (open.length === 0) throw new FieldError("period", moneyTexts.payerNothing);
    const text = payer.description || this.scope.current.invoice_text || moneyTexts.defaultService;
    const byPrice = new Map<number, number>();
    for (const row of open) byPrice.set(row.price_cents, (byPrice.get(row.price_cents) ?? 0) + 1);
    const lines: InvoiceLine[] = [...byPrice].map(([price, count]) => ({ text: `${text} – ${this.scope.words.session}`, qty: count, unit_cents: price }));
    if (options.codes) {
      const codes = await this.scope.db.all<{ payer_code: string }>(
        `SELECT DISTINCT payer_code FROM client_money WHERE payer_code <> '' AND client_id IN (${open.map(() => "?").join(", ")}) ORDER BY payer_code`,
        open.map((row) => row.client_id),
      );
      if (codes.length > 0) lines.push({ text: `Kódy: ${codes.map((row) => row.payer_code).join(", ")}`, qty: 0, unit_cents: 0 });
    }
    return transaction(this.scope.db, async (tx) => {
      const invoice = await this.invoices.issue(
        { payerId, payerName: payer.name, payerAddress: payerAddressLine(payer), lines, method: "transfer", paid: false, period: `${from}..${to}` },
        tx,
      );
      for (const row of open) await tx.run("UPDATE appointments SET payer_invoice = ? WHERE id = ?", [invoice.id, row.id]);
      return invoice;
    });
  }

  /** The draft electronic invoice of a payer's document, for checking; recorded as exported. */
  async peppolDraft(invoiceId: string): Promise<string> {
    requirePrivate(this.scope);
    const invoice = await this.invoices.invoice(invoiceId);
    if (invoice === null || invoice.cancelled !== 0) throw new FieldError("invoice", moneyTexts.invoiceGone);
    const payer = invoice.payer_id === null ? null : await this.payer(invoice.payer_id);
    if (payer === null || payer.peppol_id === "") throw new FieldError("peppol_id", moneyTexts.payerPeppol);
    const me = this.scope.current;
    const xml = ublDraft({
      invoice,
      supplier: { name: displayName(me), address: me.address, ico: me.ico },
      customer: { name: payer.name, address: payer.address, ico: payer.ico, endpoint: payer.peppol_id },
      contract: payer.contract,
      iban: me.iban,
    });
    await this.invoices.event(invoiceId, "exported", "peppol");
    return xml;
  }
}

function checkedPayer(input: PayerInput) {
  const trim = (value: string | undefined) => (value ?? "").trim();
  const name = trim(input.name);
  if (name === "") throw new FieldError("name", moneyTexts.payerName);
  const ico = trim(input.ico).replace(/\s+/g, "");
  if (ico !== "" && !/^\d{8}$/.test(ico)) throw new FieldError("ico", moneyTexts.payerIco);
  const email = trim(input.email);
  if (email !== "" && !isEmail(email)) throw new FieldError("email", moneyTexts.payerEmail);
  const peppol = trim(input.peppol_id);
  if (peppol !== "" && !PEPPOL.test(peppol)) throw new FieldError("peppol_id", moneyTexts.payerPeppol);
  const sessions = input.sessions ?? 0;
  if (!isWhole(sessions, 0, 500)) throw new FieldError("sessions", moneyTexts.payerSessions);
  const price = input.price_cents ?? 0;
  if (!isWhole(price, 0, 1_000_000)) throw new FieldError("price_cents", moneyTexts.payerPrice);
  return {
    name, address: trim(input.address), ico, dic: trim(input.dic), ic_dph: trim(input.ic_dph), email, peppol_id: peppol,
    contract: trim(input.contract), sessions, price_cents: price, description: trim(input.description),
  };
}
