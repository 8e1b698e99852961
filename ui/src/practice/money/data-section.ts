// Billing's parts of the practice data document: `invoices` (the documents'
// base columns, by number) and `money` (everything else billing keeps, only
// in private practice). A client's discount group travels opened and is
// sealed again under the client's new key.
import type { Connection } from "../connection";
import type { DataSection, ExportContext, ImportContext } from "../data-document/section";
import { insertRows, rowsOf } from "../data-document/rows";
import type { Row, SqlValue } from "../ports";
import { discountRecordId } from "./client-money";

const BASE_COLUMNS = "id, number, client_id, appointment_id, payer_name, payer_address, description, issued, amount_cents, method, paid_on, cancelled, created_at";
const BILLING_COLUMNS = ["payer_id", "paid_where", "ekasa_no", "vs", "items", "period", "due"] as const;

// Member name → table, in an order that keeps references valid on import.
const PLAIN_TABLES = [
  ["items", "price_items"],
  ["rates", "price_rates"],
  ["groups", "discount_groups"],
  ["payers", "payers"],
  ["packages", "packages"],
  ["package_uses", "package_uses"],
  ["extras", "appt_extras"],
  ["events", "invoice_events"],
  ["bank", "bank_payments"],
  ["vouchers", "vouchers"],
  ["voucher_uses", "voucher_uses"],
] as const;

type MoneyMember = Partial<Record<(typeof PLAIN_TABLES)[number][0] | "clients" | "appointments" | "invoices", Row[]>>;

export const INVOICES_SECTION: DataSection = {
  name: "invoices",
  async exportData({ practice }: ExportContext) {
    return { invoices: await practice.db.all(`SELECT ${BASE_COLUMNS} FROM invoices ORDER BY number`) };
  },
  async importData({ tx, document }: ImportContext) {
    const base = new Set(BASE_COLUMNS.split(", "));
    const rows = rowsOf(document["invoices"]).map((row) => Object.fromEntries(Object.entries(row).filter(([name]) => base.has(name))));
    await insertRows(tx, "invoices", rows);
  },
};

export const MONEY_SECTION: DataSection = {
  name: "money",
  async exportData({ practice }: ExportContext) {
    if (practice.mode !== "private") return {};
    const db = practice.db;
    const money: Record<string, Row[]> = {};
    for (const [member, table] of PLAIN_TABLES) money[member] = await db.all(`SELECT * FROM ${table} ORDER BY rowid`);
    const clients = await db.all<Row & { client_id: string }>("SELECT client_id, discount_pct, payer_id, payer_code, price_item FROM client_money ORDER BY client_id");
    money["clients"] = [];
    for (const row of clients) money["clients"].push({ ...row, discount_group: await discountGroup(practice.money.clients, row.client_id, db) });
    money["appointments"] = await db.all(
      "SELECT id, payer_id, price_item, payer_invoice FROM appointments WHERE payer_id IS NOT NULL OR price_item IS NOT NULL OR payer_invoice IS NOT NULL ORDER BY id",
    );
    money["invoices"] = await db.all(
      `SELECT id, ${BILLING_COLUMNS.join(", ")} FROM invoices
       WHERE payer_id IS NOT NULL OR paid_where <> '' OR ekasa_no <> '' OR vs <> '' OR items <> '' OR period <> '' OR due IS NOT NULL ORDER BY number`,
    );
    return { money };
  },
  async importData({ practice, tx, document }: ImportContext) {
    const money = (document["money"] ?? {}) as MoneyMember;
    for (const [member, table] of PLAIN_TABLES) await insertRows(tx, table, rowsOf(money[member]));
    for (const row of rowsOf(money.clients)) {
      const clientId = String(row["client_id"]);
      const { discount_group: group, ...plain } = row;
      await insertRows(tx, "client_money", [plain]);
      if (typeof group !== "string" || group === "") continue;
      const sealed = await practice.sealed.seal(tx, { table: "clients", id: clientId }, "note", discountRecordId(clientId), group);
      await tx.run("UPDATE client_money SET discount_sealed = ?, key_gen = 0 WHERE client_id = ?", [sealed, clientId]);
    }
    for (const row of rowsOf(money.appointments)) {
      await tx.run("UPDATE appointments SET payer_id = ?, price_item = ?, payer_invoice = ? WHERE id = ?", [
        value(row["payer_id"]), value(row["price_item"]), value(row["payer_invoice"]), value(row["id"]),
      ]);
    }
    for (const row of rowsOf(money.invoices)) {
      const nullable = (name: (typeof BILLING_COLUMNS)[number]) => name === "payer_id" || name === "due";
      await tx.run(`UPDATE invoices SET ${BILLING_COLUMNS.map((name) => `${name} = ?`).join(", ")} WHERE id = ?`, [
        ...BILLING_COLUMNS.map((name) => value(row[name]) ?? (nullable(name) ? null : "")),
        value(row["id"]),
      ]);
    }
  },
};

async function discountGroup(clients: { clientDiscountGroup(id: string, db: Connection): Promise<string> }, clientId: string, db: Connection): Promise<string> {
  try {
    return await clients.clientDiscountGroup(clientId, db);
  } catch {
    // A group name locked by an old key generation travels with the old records instead.
    return "";
  }
}

function value(given: unknown): SqlValue {
  return typeof given === "string" || typeof given === "number" ? given : null;
}
