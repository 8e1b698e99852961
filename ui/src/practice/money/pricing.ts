// How an appointment gets its price: a payer's fixed price, else the client's
// own item or the first session item of the appointment's kind (else the
// practice's default price), less the client's discount.
import type { Connection } from "../connection";
import { discounted } from "./amounts";
import type { ClientMoneys } from "./client-money";
import type { PriceList } from "./price-list";
import type { MoneyScope } from "./scope";

export interface Price {
  readonly price_cents: number;
  readonly item_id: string | null;
  readonly payer_id: string | null;
  readonly discount_pct: number;
}

export class Pricing {
  constructor(
    private readonly scope: MoneyScope,
    private readonly prices: PriceList,
    private readonly clients: ClientMoneys,
  ) {}

  async priceFor(clientId: string, kind: string, day: string, db: Connection = this.scope.db): Promise<Price> {
    const money = await this.clients.clientMoney(clientId, db);
    if (money.payer_id !== null) {
      const [payer] = await db.all<{ price_cents: number }>("SELECT price_cents FROM payers WHERE id = ? AND archived = 0", [money.payer_id]);
      if (payer !== undefined && payer.price_cents > 0) return { price_cents: payer.price_cents, item_id: null, payer_id: money.payer_id, discount_pct: 0 };
    }
    const sessions = (await this.prices.items({ day }, db)).filter((item) => item.kind === "session" && item.price_cents !== null);
    const item = sessions.find((candidate) => candidate.id === money.price_item) ?? sessions.find((candidate) => candidate.appt_kind === kind);
    const base = item?.price_cents ?? this.scope.current.default_price_cents;
    return {
      price_cents: discounted(base, money.discount_pct),
      item_id: item?.id ?? null,
      payer_id: money.payer_id,
      discount_pct: money.discount_pct,
    };
  }

  /** Writes the computed price, item and payer into the appointment. */
  async applyPrice(appointmentId: string, db: Connection = this.scope.db): Promise<void> {
    if (this.scope.mode !== "private") return;
    const appointment = await this.appointment(appointmentId, db);
    if (appointment === null) return;
    const price = await this.priceFor(appointment.client_id, appointment.kind, appointment.start.slice(0, 10), db);
    await db.run("UPDATE appointments SET price_cents = ?, price_item = ?, payer_id = ? WHERE id = ?", [price.price_cents, price.item_id, price.payer_id, appointmentId]);
  }

  /**
   * Prices appointments the calendar just created: by the price list when the
   * form's proposed price was kept, else keeping the typed price.
   */
  async priceCreated(ids: readonly string[], fromList: boolean, db: Connection = this.scope.db): Promise<void> {
    for (const id of ids) {
      if (fromList) await this.applyPrice(id, db);
      else await this.tagAppointment(id, db);
    }
  }

  /** Keeps a price typed by hand: the item is written only when the computed price is the appointment's. */
  async tagAppointment(appointmentId: string, db: Connection = this.scope.db): Promise<void> {
    if (this.scope.mode !== "private") return;
    const appointment = await this.appointment(appointmentId, db);
    if (appointment === null) return;
    const price = await this.priceFor(appointment.client_id, appointment.kind, appointment.start.slice(0, 10), db);
    const item = price.price_cents === appointment.price_cents ? price.item_id : null;
    await db.run("UPDATE appointments SET price_item = ?, payer_id = ? WHERE id = ?", [item, price.payer_id, appointmentId]);
  }

  private async appointment(id: string, db: Connection) {
    const [row] = await db.all<{ client_id: string; kind: string; start: string; price_cents: number }>(
      "SELECT client_id, kind, start, price_cents FROM appointments WHERE id = ?",
      [id],
    );
    return row ?? null;
  }
}
