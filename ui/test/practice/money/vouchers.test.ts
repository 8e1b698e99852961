// Gift vouchers against the real core: selling on a document, redeeming
// against a document's lines, the states, and the attempt limiter.
import { describe, expect, it } from "vitest";
import { shownCode } from "../../../src/practice/vouchers/voucher-code";
import { hostMissing } from "../../host";
import { journalOf, line, moneyPractices } from "./money-host";

describe.skipIf(hostMissing)("gift vouchers", () => {
  const open = moneyPractices();

  it("sells an amount voucher on its own document and credits it on a session's document", async () => {
    const { practice, money, jana } = await open();
    const { voucher, invoice } = await money.vouchers.sell({ kind: "amount", value_cents: 6000, buyer: "Peter Malý", paid: true, method: "card" });
    expect(voucher).toMatchObject({ state: "active", left: 6000, valid_until: "2027-01-10", price_cents: 6000, invoice_id: invoice.id });
    expect(invoice.description).toBe(`Darčeková poukážka ${shownCode(voucher.code)} – 60 €`);
    const lines = [line("Sedenie", 5000), line("Test", 2000)];
    const first = await money.vouchers.redeem({ code: shownCode(voucher.code).toLowerCase(), lines, clientId: jana.id, payerName: "Jana Nová" });
    expect(first.left).toBe(0);
    expect(first.invoice).toMatchObject({ amount_cents: 1000 });
    expect(JSON.parse(first.invoice!.items).at(-1)).toEqual(line(`Uhradené darčekovou poukážkou ${shownCode(voucher.code)}`, -6000));
    await expect(money.vouchers.redeem({ code: voucher.code, lines, payerName: "Jana" })).rejects.toThrow(`Poukážka ${shownCode(voucher.code)} je už vyčerpaná.`);
    await money.invoices.cancel(first.invoice!.id);
    expect((await money.vouchers.get(voucher.id))!.left).toBe(6000);
    expect(await journalOf(practice, "voucher.")).toEqual([
      `voucher.sell ${voucher.code} · 60 € · doklad 2026-0001`,
      `voucher.use ${voucher.code}: 60 €, zostáva 0 € · doklad 2026-0002`,
    ]);
  });

  it("credits one session of a session voucher from the first priced line, once per appointment", async () => {
    const { money, session } = await open();
    const item = await money.prices.saveItem({ name: "Sedenie", kind: "session", price_cents: 5000, valid_from: "2026-01-01" });
    const { voucher } = await money.vouchers.sell({ kind: "sessions", sessions: 2, item_id: item });
    expect(voucher.price_cents).toBe(10000);
    const appointment = await session("2026-01-09T10:00", 5500);
    const redeemed = await money.vouchers.redeem({ code: voucher.code, appointmentId: appointment, lines: [line("Info", 0, 0), line("Sedenie", 5500), line("Test", 1500)], payerName: "Jana" });
    expect([redeemed.left, redeemed.invoice!.amount_cents]).toEqual([1, 1500]);
    await expect(money.vouchers.redeem({ code: voucher.code, appointmentId: appointment, lines: [line("Sedenie", 5500)], payerName: "Jana" })).rejects.toThrow(
      `Poukážka ${shownCode(voucher.code)} je pri tomto termíne už uplatnená.`,
    );
  });

  it("refuses blocked, cancelled and expired vouchers with their reasons", async () => {
    const { money, clock } = await open();
    const { voucher } = await money.vouchers.sell({ kind: "amount", value_cents: 3000 });
    const shown = shownCode(voucher.code);
    const redeem = () => money.vouchers.redeem({ code: voucher.code, lines: [line("Sedenie", 5000)], payerName: "Jana" });
    await expect(money.vouchers.block(voucher.id, " ")).rejects.toThrow("Napíšte dôvod (napr. strata, krádež).");
    await money.vouchers.block(voucher.id, "strata");
    await expect(redeem()).rejects.toThrow(`Poukážka ${shown} je zablokovaná (strata) – nedá sa uplatniť.`);
    await money.vouchers.block(voucher.id, null);
    clock.set(new Date(2027, 0, 11, 9, 0));
    await expect(redeem()).rejects.toThrow(`Poukážka ${shown} platila do 10. 1. 2027. Platnosť môžete predĺžiť v prehľade poukážok.`);
    await expect(money.vouchers.update(voucher.id, { valid_until: "2025-12-31" })).rejects.toThrow("Platnosť musí byť po dni predaja.");
    await money.vouchers.update(voucher.id, { valid_until: "2027-06-30" });
    await money.vouchers.cancelVoucher(voucher.id, "vrátenie peňazí");
    await expect(redeem()).rejects.toThrow(`Poukážka ${shown} je zrušená – nedá sa uplatniť.`);
    expect((await money.invoices.invoice(voucher.invoice_id!))!.cancelled).toBe(1);
    await expect(money.vouchers.block(voucher.id, "x")).rejects.toThrow("Zrušená poukážka sa nedá zablokovať ani odblokovať.");
  });

  it("makes the fifth unknown code wait 30 s and lets a known code reset the count", async () => {
    const { practice, money, clock } = await open();
    const { voucher } = await money.vouchers.sell({ kind: "amount", value_cents: 3000 });
    const unknown = ["3333 3333 3", "YYYY YYYY X", "3479 ACEF X", "HKMP RTWX W", "WXY3 479A K"].filter((code) => code.replace(/ /g, "") !== voucher.code);
    for (const code of unknown.slice(0, 4)) await expect(money.vouchers.byCode(code)).rejects.toThrow("Poukážka s týmto kódom neexistuje.");
    await expect(money.vouchers.byCode(unknown[4] ?? "K7MP 3XHR E")).rejects.toThrow("Ďalší kód skúste o 30 s.");
    await expect(money.vouchers.byCode(voucher.code)).rejects.toThrow("Ďalší kód skúste o 30 s.");
    clock.advanceMinutes(1);
    expect((await money.vouchers.byCode(shownCode(voucher.code))).id).toBe(voucher.id);
    expect((await journalOf(practice, "voucher.attempt")).length).toBe(5);
    for (const code of unknown.slice(0, 4)) await expect(money.vouchers.byCode(code)).rejects.toThrow("neexistuje");
  });

  it("writes the voucher table", async () => {
    const { money } = await open();
    await money.vouchers.sell({ kind: "amount", value_cents: 106050, buyer: "Peter" });
    const csv = await money.vouchers.csv(true);
    expect(csv.split("\r\n")[1]).toMatch(/^[3479ACEFHKMPRTWXY]{4} [3479ACEFHKMPRTWXY]{5};2026-01-10;2026-0001;suma;1060,50;1060,50;2027-01-10;0,00;;1060,50;;platná;Peter;$/);
  });
});
