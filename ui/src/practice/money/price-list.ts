// The price list: items with dated rates. An item's price on a day is the
// rate with the latest start not after that day; the next rate is the
// earliest one after it.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import { isDate } from "../local-time";
import { isWhole, pointDecimal } from "./amounts";
import { requirePrivate, type MoneyScope } from "./scope";
import { KIND_LABELS, moneyTexts } from "./texts";

export type ItemKind = keyof typeof KIND_LABELS;

export const ITEM_KINDS = Object.keys(KIND_LABELS) as ItemKind[];

export interface PriceItemRow {
  readonly id: string;
  readonly category: string;
  readonly name: string;
  readonly kind: ItemKind;
  readonly appt_kind: string;
  readonly minutes: number;
  readonly max_persons: number;
  readonly sessions: number;
  /** Non-empty for an internal item, left out of the printed list. */
  readonly therapist: string;
  readonly position: number;
  readonly archived: number;
  readonly created_at: string;
}

export interface PricedItem extends PriceItemRow {
  /** The price on the day asked about; null when the item has no price yet. */
  readonly price_cents: number | null;
  readonly next: { readonly valid_from: string; readonly price_cents: number } | null;
}

export interface RateRow {
  readonly item_id: string;
  readonly valid_from: string;
  readonly price_cents: number;
  readonly announced_at: string | null;
}

export interface ItemInput {
  readonly id?: string;
  readonly category?: string;
  readonly name: string;
  readonly kind: string;
  readonly appt_kind?: string;
  readonly minutes?: number;
  readonly max_persons?: number;
  readonly sessions?: number;
  readonly therapist?: string;
  /** A new item only: its first price and the day it holds from. */
  readonly price_cents?: number;
  readonly valid_from?: string;
}

const ITEM_COLUMNS = "id, category, name, kind, appt_kind, minutes, max_persons, sessions, therapist, position, archived, created_at";

const MAX_PRICE = 1_000_000;

export function checkPrice(cents: unknown, field = "price_cents", message: string = moneyTexts.itemPrice): number {
  if (!isWhole(cents, 0, MAX_PRICE)) throw new FieldError(field, message);
  return cents;
}

export class PriceList {
  constructor(private readonly scope: MoneyScope) {}

  async items(options: { archived?: boolean; day?: string } = {}, db: Connection = this.scope.db): Promise<PricedItem[]> {
    const day = options.day ?? this.scope.today();
    const items = await db.all<PriceItemRow>(
      `SELECT ${ITEM_COLUMNS} FROM price_items WHERE (? = 1 OR archived = 0) ORDER BY archived, position, name`,
      [options.archived ? 1 : 0],
    );
    const rates = await db.all<RateRow>("SELECT item_id, valid_from, price_cents, announced_at FROM price_rates ORDER BY valid_from");
    return items.map((item) => priced(item, rates.filter((rate) => rate.item_id === item.id), day));
  }

  async item(id: string, day: string = this.scope.today(), db: Connection = this.scope.db): Promise<PricedItem | null> {
    const [item] = await db.all<PriceItemRow>(`SELECT ${ITEM_COLUMNS} FROM price_items WHERE id = ?`, [id]);
    if (item === undefined) return null;
    return priced(item, await this.rates(id, db), day);
  }

  rates(itemId: string, db: Connection = this.scope.db): Promise<RateRow[]> {
    return db.all<RateRow>("SELECT item_id, valid_from, price_cents, announced_at FROM price_rates WHERE item_id = ? ORDER BY valid_from", [itemId]);
  }

  async saveItem(input: ItemInput): Promise<string> {
    requirePrivate(this.scope);
    const item = checkedItem(input);
    const isNew = input.id === undefined;
    const price = isNew ? checkPrice(input.price_cents) : 0;
    const from = isNew ? (input.valid_from ?? this.scope.today()) : "";
    if (isNew && !isDate(from)) throw new FieldError("valid_from", moneyTexts.itemFrom);
    const id = input.id ?? ulid(this.scope.clock);
    return transaction(this.scope.db, async (tx) => {
      if (isNew) {
        const [{ top }] = (await tx.all<{ top: number }>("SELECT coalesce(max(position), 0) AS top FROM price_items")) as [{ top: number }];
        await tx.run(
          `INSERT INTO price_items (id, category, name, kind, appt_kind, minutes, max_persons, sessions, therapist, position, created_at)
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
          [id, item.category, item.name, item.kind, item.appt_kind, item.minutes, item.max_persons, item.sessions, item.therapist, top + 1, this.scope.stamp()],
        );
        await tx.run("INSERT INTO price_rates (item_id, valid_from, price_cents) VALUES (?, ?, ?)", [id, from, price]);
      } else {
        const changed = await tx.run(
          `UPDATE price_items SET category = ?, name = ?, kind = ?, appt_kind = ?, minutes = ?, max_persons = ?, sessions = ?, therapist = ? WHERE id = ?`,
          [item.category, item.name, item.kind, item.appt_kind, item.minutes, item.max_persons, item.sessions, item.therapist, id],
        );
        if (changed === 0) throw new FieldError("id", moneyTexts.itemMissing);
      }
      await this.scope.log(isNew ? "price.create" : "price.update", null, item.name, tx);
      return id;
    });
  }

  /** A new price from a day: planned appointments from then on without a payer get it; returns the clients to tell. */
  async setPrice(itemId: string, cents: number, from: string): Promise<string[]> {
    requirePrivate(this.scope);
    checkPrice(cents);
    if (!isDate(from)) throw new FieldError("valid_from", moneyTexts.itemFrom);
    return transaction(this.scope.db, async (tx) => {
      const item = await this.item(itemId, from, tx);
      if (item === null) throw new FieldError("id", moneyTexts.itemMissing);
      await tx.run(
        `INSERT INTO price_rates (item_id, valid_from, price_cents) VALUES (?, ?, ?)
         ON CONFLICT(item_id, valid_from) DO UPDATE SET price_cents = excluded.price_cents, announced_at = NULL`,
        [itemId, from, cents],
      );
      await this.scope.log("price.change", null, `${item.name}: ${pointDecimal(cents)} € od ${from}`, tx);
      const affected = await this.affectedClients(itemId, from, tx);
      await tx.run(
        "UPDATE appointments SET price_cents = ? WHERE status = 'planned' AND start >= ? AND payer_id IS NULL AND price_item = ?",
        [cents, from, itemId],
      );
      return affected;
    });
  }

  /** Clients with a planned appointment from the day, without payer, that this item prices. */
  async affectedClients(itemId: string, from: string, db: Connection = this.scope.db): Promise<string[]> {
    const rows = await db.all<{ client_id: string }>(
      `SELECT DISTINCT a.client_id FROM appointments AS a
         LEFT JOIN client_money AS m ON m.client_id = a.client_id
       WHERE a.status = 'planned' AND a.start >= ? AND a.payer_id IS NULL
         AND (a.price_item = ? OR m.price_item = ?
              OR (a.price_item IS NULL AND a.kind = (SELECT appt_kind FROM price_items WHERE id = ?)))
       ORDER BY a.client_id`,
      [from, itemId, itemId, itemId],
    );
    return rows.map((row) => row.client_id);
  }

  async markAnnounced(itemId: string, from: string, count: number): Promise<void> {
    requirePrivate(this.scope);
    await transaction(this.scope.db, async (tx) => {
      await tx.run("UPDATE price_rates SET announced_at = ? WHERE item_id = ? AND valid_from = ?", [this.scope.stamp(), itemId, from]);
      await this.scope.log("price.announce", null, `${count} klientom`, tx);
    });
  }

  async archiveItem(itemId: string, archived = true): Promise<void> {
    requirePrivate(this.scope);
    await this.scope.db.run("UPDATE price_items SET archived = ? WHERE id = ?", [archived ? 1 : 0, itemId]);
  }

  /** Swaps the item with its neighbour among the active items and numbers them from 1 again. */
  async moveItem(itemId: string, step: 1 | -1): Promise<void> {
    requirePrivate(this.scope);
    await transaction(this.scope.db, async (tx) => {
      const ids = (await tx.all<{ id: string }>("SELECT id FROM price_items WHERE archived = 0 ORDER BY position, name")).map((row) => row.id);
      const at = ids.indexOf(itemId);
      const to = at + step;
      if (at < 0 || to < 0 || to >= ids.length) return;
      [ids[at], ids[to]] = [ids[to]!, ids[at]!];
      for (const [index, id] of ids.entries()) await tx.run("UPDATE price_items SET position = ? WHERE id = ?", [index + 1, id]);
    });
  }
}

function priced(item: PriceItemRow, rates: readonly RateRow[], day: string): PricedItem {
  const current = rates.filter((rate) => rate.valid_from <= day).at(-1);
  const next = rates.find((rate) => rate.valid_from > day);
  return {
    ...item,
    price_cents: current?.price_cents ?? null,
    next: next === undefined ? null : { valid_from: next.valid_from, price_cents: next.price_cents },
  };
}

function checkedItem(input: ItemInput) {
  const name = (input.name ?? "").trim();
  if (name === "") throw new FieldError("name", moneyTexts.itemName);
  if (!ITEM_KINDS.includes(input.kind as ItemKind)) throw new FieldError("kind", moneyTexts.itemKind);
  const kind = input.kind as ItemKind;
  const minutes = input.minutes ?? 0;
  if (!isWhole(minutes, 0, 600)) throw new FieldError("minutes", moneyTexts.itemMinutes);
  const persons = input.max_persons ?? 0;
  if (!isWhole(persons, 0, 100)) throw new FieldError("max_persons", moneyTexts.itemPersons);
  const sessions = kind === "package" ? (input.sessions ?? 0) : 0;
  if (kind === "package" && !isWhole(sessions, 2, 100)) throw new FieldError("sessions", moneyTexts.itemSessions);
  return {
    category: (input.category ?? "").trim(),
    name,
    kind,
    appt_kind: (input.appt_kind ?? "").trim(),
    minutes,
    max_persons: persons,
    sessions,
    therapist: (input.therapist ?? "").trim(),
  };
}
