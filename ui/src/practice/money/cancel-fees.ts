// Fees for sessions missed or cancelled late by the client, priced by the
// price list's cancellation item.
import type { Connection } from "../connection";
import { FieldError } from "../errors";
import { slovakDate } from "../calendar/wall-time";
import type { InvoiceRow } from "./invoice-rows";
import type { InvoiceLine } from "./lines";
import type { PriceList } from "./price-list";
import { requirePrivate, type MoneyScope } from "./scope";
import type { DocumentOptions, SessionDocuments } from "./session-documents";
import { moneyTexts } from "./texts";

export interface FeeCandidate {
  readonly id: string;
  readonly client_id: string;
  readonly start: string;
  readonly status: string;
}

const CANDIDATES = `SELECT a.id, a.client_id, a.start, a.status FROM appointments AS a
  WHERE (a.status = 'no_show' OR (a.status = 'cancelled' AND a.cancelled_by = 'client' AND a.cancel_late = 1))
    AND NOT EXISTS (SELECT 1 FROM invoices AS i WHERE i.appointment_id = a.id AND i.cancelled = 0)
  ORDER BY a.start DESC LIMIT 50`;

export class CancelFees {
  constructor(
    private readonly scope: MoneyScope,
    private readonly prices: PriceList,
    private readonly documents: SessionDocuments,
  ) {}

  async cancelFeeCandidates(): Promise<FeeCandidate[]> {
    if (this.scope.mode !== "private") return [];
    if ((await this.cancelItemId(this.scope.db)) === null) return [];
    return this.scope.db.all<FeeCandidate>(CANDIDATES);
  }

  /** The fee line for a missed appointment, or null when the price list has no cancellation item priced that day. */
  async cancelLine(appointmentId: string): Promise<InvoiceLine | null> {
    const [appointment] = await this.scope.db.all<{ start: string }>("SELECT start FROM appointments WHERE id = ?", [appointmentId]);
    const itemId = await this.cancelItemId(this.scope.db);
    if (appointment === undefined || itemId === null) return null;
    const day = appointment.start.slice(0, 10);
    const item = (await this.prices.item(itemId, day)) ?? null;
    const price = item?.price_cents ?? (await this.prices.item(itemId))?.price_cents ?? null;
    if (item === null || price === null) return null;
    return { text: `${item.name} – termín ${slovakDate(day)}`, qty: 1, unit_cents: price };
  }

  /** The fee's document to the client, tied to the missed appointment so that it leaves the candidates. */
  async issueFee(appointmentId: string, options: DocumentOptions = {}): Promise<InvoiceRow> {
    requirePrivate(this.scope);
    const [appointment] = await this.scope.db.all<{ client_id: string }>("SELECT client_id FROM appointments WHERE id = ?", [appointmentId]);
    const line = await this.cancelLine(appointmentId);
    if (appointment === undefined || line === null) throw new FieldError("item", moneyTexts.itemMissing);
    return this.documents.invoiceService(appointment.client_id, [line], { ...options, appointmentId });
  }

  private async cancelItemId(db: Connection): Promise<string | null> {
    const [row] = await db.all<{ id: string }>("SELECT id FROM price_items WHERE kind = 'cancel' AND archived = 0 ORDER BY position LIMIT 1");
    return row?.id ?? null;
  }
}
