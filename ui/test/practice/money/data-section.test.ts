// Billing's parts of the data document: written out from one practice and
// read into another that has the same clients and appointments, they come
// back the same, with the discount group sealed under the new client key.
import { describe, expect, it } from "vitest";
import { outerTransaction } from "../../../src/practice/connection";
import { calendarSection } from "../../../src/practice/calendar/data-section";
import { INVOICES_SECTION, MONEY_SECTION } from "../../../src/practice/money/data-section";
import type { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { line, moneyPractices } from "./money-host";

describe.skipIf(hostMissing)("billing in the data document", () => {
  const open = moneyPractices();

  async function billed() {
    const source = await open();
    const { practice, money, jana, session } = source;
    const group = await money.clients.saveGroup({ name: "Študenti", percent: 10 });
    await money.clients.setClientDiscount(jana.id, group);
    await money.prices.saveItem({ name: "Sedenie", kind: "session", appt_kind: "individual", price_cents: 5000, valid_from: "2026-01-01" });
    const payer = await money.payers.savePayer({ name: "Firma", price_cents: 4000 });
    const paid = await session("2026-01-08T10:00", 0);
    await money.pricing.applyPrice(paid);
    await money.documents.issueForAppointment(paid, { method: "cash", paid: true });
    await money.clients.setClientPayer(jana.id, payer, "K-1");
    const billedToPayer = await session("2026-01-12T10:00", 0, "planned");
    await money.pricing.applyPrice(billedToPayer);
    await practice.calendar.appointments.setStatus(billedToPayer, "done");
    await money.payers.summaryInvoice(payer, "2026-01-01", "2026-01-31");
    const { voucher } = await money.vouchers.sell({ kind: "amount", value_cents: 3000 });
    await money.vouchers.redeem({ code: voucher.code, lines: [line("Test", 5000)], payerName: "Jana" });
    return source;
  }

  const both = async (practice: Practice) => {
    const context = { practice, exportedAt: practice.stamp(), fileChunks: false };
    return { ...(await INVOICES_SECTION.exportData(context)), ...(await MONEY_SECTION.exportData(context)) };
  };

  it("reads back what it wrote", async () => {
    const { practice, jana } = await billed();
    const written = await both(practice);
    expect(written["money"]).toMatchObject({ clients: [{ client_id: jana.id, discount_pct: 10, payer_code: "K-1", discount_group: "Študenti" }] });

    const target = (await open()).practice;
    await target.db.run("DELETE FROM clients");
    const client = await practice.db.all<Record<string, string>>("SELECT id, first_name, last_name, created_at FROM clients");
    for (const row of client) {
      await target.db.run("INSERT INTO clients (id, first_name, last_name, created_at, key_wrapped) VALUES (?, ?, ?, ?, ?)", [
        row["id"]!, row["first_name"]!, row["last_name"]!, row["created_at"]!, await target.vault.newClientKey(row["id"]!),
      ]);
    }
    const calendar = await calendarSection.exportData({ practice, exportedAt: practice.stamp(), fileChunks: false });
    const document = { format: "talvoris-data", version: 1, exportedAt: practice.stamp(), ...calendar, ...written } as const;
    await outerTransaction(target.db, async (tx) => {
      await tx.exec("PRAGMA defer_foreign_keys = ON");
      const context = { practice: target, tx, document, chunkFolder: null };
      await calendarSection.importData(context);
      await INVOICES_SECTION.importData(context);
      await MONEY_SECTION.importData(context);
    });
    expect(await both(target)).toEqual(written);
    expect(await target.money.clients.clientDiscountGroup(jana.id)).toBe("Študenti");
    const [sealed] = await target.db.all<{ discount_sealed: string }>("SELECT discount_sealed FROM client_money");
    const [original] = await practice.db.all<{ discount_sealed: string }>("SELECT discount_sealed FROM client_money");
    expect(sealed!.discount_sealed).not.toBe(original!.discount_sealed);
  });

  it("writes no money member outside private practice", async () => {
    const { practice } = await open();
    await practice.db.run("DELETE FROM clients");
    await practice.setMode("school");
    expect(await MONEY_SECTION.exportData({ practice, exportedAt: practice.stamp(), fileChunks: false })).toEqual({});
  });
});
