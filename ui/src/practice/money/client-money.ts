// What a client pays: a discount (its group's name sealed with the client's
// key, so documents show only the percentage), a payer, an own price item.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import { isWhole } from "./amounts";
import { requirePrivate, type MoneyScope } from "./scope";
import { moneyTexts } from "./texts";

export interface DiscountGroupRow {
  readonly id: string;
  readonly name: string;
  readonly percent: number;
  readonly archived: number;
}

export interface ClientMoney {
  readonly client_id: string;
  readonly discount_pct: number;
  readonly payer_id: string | null;
  readonly payer_code: string;
  readonly price_item: string | null;
}

const NO_MONEY = (clientId: string): ClientMoney => ({ client_id: clientId, discount_pct: 0, payer_id: null, payer_code: "", price_item: null });

/** The record id a discount group's name is sealed under. */
export const discountRecordId = (clientId: string) => `${clientId}-discount`;

const ENSURE_ROW = "INSERT INTO client_money (client_id) VALUES (?) ON CONFLICT(client_id) DO NOTHING";

export class ClientMoneys {
  constructor(private readonly scope: MoneyScope) {}

  groups(archived = false): Promise<DiscountGroupRow[]> {
    return this.scope.db.all<DiscountGroupRow>("SELECT id, name, percent, archived FROM discount_groups WHERE (? = 1 OR archived = 0) ORDER BY percent, name", [
      archived ? 1 : 0,
    ]);
  }

  async saveGroup(input: { id?: string; name: string; percent: number }): Promise<string> {
    requirePrivate(this.scope);
    const name = (input.name ?? "").trim();
    if (name === "") throw new FieldError("name", moneyTexts.groupName);
    if (!isWhole(input.percent, 1, 100)) throw new FieldError("percent", moneyTexts.groupPercent);
    const id = input.id ?? ulid(this.scope.clock);
    await this.scope.db.run(
      "INSERT INTO discount_groups (id, name, percent) VALUES (?, ?, ?) ON CONFLICT(id) DO UPDATE SET name = excluded.name, percent = excluded.percent",
      [id, name, input.percent],
    );
    return id;
  }

  async archiveGroup(id: string): Promise<void> {
    requirePrivate(this.scope);
    await this.scope.db.run("UPDATE discount_groups SET archived = 1 WHERE id = ?", [id]);
  }

  async clientMoney(clientId: string, db: Connection = this.scope.db): Promise<ClientMoney> {
    const [row] = await db.all<ClientMoney>("SELECT client_id, discount_pct, payer_id, payer_code, price_item FROM client_money WHERE client_id = ?", [clientId]);
    return row ?? NO_MONEY(clientId);
  }

  /** A group's discount for the client, or none (null). */
  async setClientDiscount(clientId: string, groupId: string | null): Promise<void> {
    requirePrivate(this.scope);
    await transaction(this.scope.db, async (tx) => {
      await tx.run(ENSURE_ROW, [clientId]);
      if (groupId === null) {
        await tx.run("UPDATE client_money SET discount_pct = 0, discount_sealed = NULL, key_gen = 0 WHERE client_id = ?", [clientId]);
        await this.scope.log("client.discount", clientId, "bez zľavy", tx);
        return;
      }
      const [group] = await tx.all<DiscountGroupRow>("SELECT id, name, percent, archived FROM discount_groups WHERE id = ?", [groupId]);
      if (group === undefined) throw new FieldError("group", moneyTexts.groupName);
      const sealed = await this.scope.sealed.seal(tx, { table: "clients", id: clientId }, "note", discountRecordId(clientId), group.name);
      await tx.run("UPDATE client_money SET discount_pct = ?, discount_sealed = ?, key_gen = 0 WHERE client_id = ?", [group.percent, sealed, clientId]);
      await this.scope.log("client.discount", clientId, `zľava ${group.percent} %`, tx);
    });
  }

  /** The name of the client's discount group, opened; empty without a discount. */
  async clientDiscountGroup(clientId: string, db: Connection = this.scope.db): Promise<string> {
    const [row] = await db.all<{ discount_sealed: string | null }>("SELECT discount_sealed FROM client_money WHERE client_id = ?", [clientId]);
    if (row?.discount_sealed == null) return "";
    return this.scope.sealed.open(db, { table: "clients", id: clientId }, "note", discountRecordId(clientId), row.discount_sealed);
  }

  async setClientPriceItem(clientId: string, itemId: string | null): Promise<void> {
    requirePrivate(this.scope);
    await transaction(this.scope.db, async (tx) => {
      await tx.run(ENSURE_ROW, [clientId]);
      await tx.run("UPDATE client_money SET price_item = ? WHERE client_id = ?", [itemId, clientId]);
    });
  }

  /** A payer for the client from today on: its planned appointments get the payer, and its fixed price when it has one. */
  async setClientPayer(clientId: string, payerId: string | null, code = ""): Promise<void> {
    requirePrivate(this.scope);
    await transaction(this.scope.db, async (tx) => {
      const [payer] = payerId === null ? [] : await tx.all<{ name: string; price_cents: number }>("SELECT name, price_cents FROM payers WHERE id = ?", [payerId]);
      if (payerId !== null && payer === undefined) throw new FieldError("payer", moneyTexts.payerName);
      await tx.run(ENSURE_ROW, [clientId]);
      await tx.run("UPDATE client_money SET payer_id = ?, payer_code = ? WHERE client_id = ?", [payerId, payerId === null ? "" : code.trim(), clientId]);
      const from = `${this.scope.today()}T00:00`;
      await tx.run("UPDATE appointments SET payer_id = ? WHERE client_id = ? AND status = 'planned' AND start >= ?", [payerId, clientId, from]);
      if (payer !== undefined && payer.price_cents > 0) {
        await tx.run("UPDATE appointments SET price_cents = ? WHERE client_id = ? AND status = 'planned' AND start >= ?", [payer.price_cents, clientId, from]);
      }
      await this.scope.log("client.payer", clientId, payer?.name ?? moneyTexts.clientPays, tx);
    });
  }

  async setAppointmentPayer(appointmentId: string, payerId: string | null): Promise<void> {
    requirePrivate(this.scope);
    await this.scope.db.run("UPDATE appointments SET payer_id = ? WHERE id = ?", [payerId, appointmentId]);
  }
}
