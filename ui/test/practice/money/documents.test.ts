// Documents against the real core: yearly numbering inside the inserting
// transaction, payment and storno, documents for sessions and payers, and
// what the other modes say.
import { describe, expect, it } from "vitest";
import { hostMissing } from "../../host";
import { journalOf, line, moneyPractices } from "./money-host";

describe.skipIf(hostMissing)("documents", () => {
  const open = moneyPractices();

  it("numbers per year without reuse: 2026-0001 after 2025-0347, storno keeps its number", async () => {
    const { practice, money } = await open();
    const client = { payerName: "Jana Nová", method: "transfer" as const, paid: false };
    await practice.db.run(
      "INSERT INTO invoices (id, number, payer_name, description, issued, amount_cents, method, created_at) VALUES ('old', '2025-0347', 'X', 'Y', '2025-12-30', 100, 'cash', '2025-12-30T10:00')",
    );
    const first = await money.invoices.issue({ ...client, lines: [line("Sedenie", 5500)] });
    await money.invoices.cancel(first.id);
    const second = await money.invoices.issue({ ...client, lines: [line("Sedenie", 4999)] });
    expect([first.number, second.number]).toEqual(["2026-0001", "2026-0002"]);
    expect((await money.invoices.invoice(first.id))!.cancelled).toBe(1);
    expect(second).toMatchObject({ vs: "", due: "2026-01-17", paid_on: null, paid_where: "" });
    const { variableSymbol } = await import("../../../src/practice/money/invoice-rows");
    expect(variableSymbol(second)).toBe("20260002");
    expect((await money.invoices.events(first.id)).map((event) => `${event.action} ${event.detail}`)).toEqual(["created 55.00 €", "cancelled "]);
    expect(await journalOf(practice, "invoice.")).toEqual(["invoice.create 2026-0001", "invoice.cancel 2026-0001", "invoice.create 2026-0002"]);
  });

  it("gives two documents issued at the same moment distinct numbers", async () => {
    const { money } = await open();
    const issue = () => money.invoices.issue({ payerName: "Jana", method: "cash", paid: true, lines: [line("Sedenie", 5000)] });
    const numbers = (await Promise.all([issue(), issue(), issue()])).map((invoice) => invoice.number).sort();
    expect(numbers).toEqual(["2026-0001", "2026-0002", "2026-0003"]);
  });

  it("pays once: a second payment is refused and the first stays", async () => {
    const { money, clock } = await open();
    const invoice = await money.invoices.issue({ payerName: "Jana", method: "transfer", paid: false, lines: [line("Sedenie", 5000)] });
    await money.invoices.pay(invoice.id, { date: "2026-01-12" });
    clock.advanceMinutes(60 * 24);
    await expect(money.invoices.pay(invoice.id, { date: "2026-01-13" })).rejects.toThrow("Doklad je už uhradený.");
    expect((await money.invoices.invoice(invoice.id))!.paid_on).toBe("2026-01-12");
    expect((await money.invoices.events(invoice.id)).filter((event) => event.action === "paid")).toHaveLength(1);
    await money.invoices.cancel(invoice.id);
    await expect(money.invoices.pay(invoice.id)).rejects.toThrow("Doklad sa nenašiel alebo je stornovaný.");
    await expect(money.invoices.cancel(invoice.id)).rejects.toThrow("Doklad sa nenašiel alebo je stornovaný.");
  });

  it("lists open documents by due date and records a reminder", async () => {
    const { money } = await open();
    const transfer = { payerName: "Jana", method: "transfer" as const, paid: false, lines: [line("Sedenie", 5000)] };
    const later = await money.invoices.issue({ ...transfer, issued: "2026-01-09" });
    const earlier = await money.invoices.issue({ ...transfer, issued: "2026-01-02" });
    await money.invoices.issue({ ...transfer, method: "cash", paid: true });
    expect((await money.invoices.unpaid()).map((invoice) => invoice.id)).toEqual([earlier.id, later.id]);
    await money.invoices.event(earlier.id, "reminded", "email", "jana@example.sk", "pripomienka");
    expect((await money.invoices.events(earlier.id)).at(-1)).toMatchObject({ action: "reminded", channel: "email", recipient: "jana@example.sk" });
  });

  it.each([
    [{ payerName: " ", method: "cash", paid: true, lines: [line("S", 100)] }, "Vyplňte platiteľa."],
    [{ payerName: "J", method: "cash", paid: true, lines: [] }, "Vyplňte opis služby."],
    [{ payerName: "J", method: "cash", paid: true, lines: [line("S", 0)] }, "Suma musí byť väčšia ako nula."],
    [{ payerName: "J", method: "cheque", paid: true, lines: [line("S", 100)] }, "Neznámy spôsob úhrady."],
    [{ payerName: "J", method: "cash", paid: true, place: "advance", lines: [line("S", 100)] }, "Hotovosť a karta sú vždy platba na mieste."],
    [{ payerName: "J", method: "cash", paid: true, lines: [line("S", -100)] }, "Odpočet poukážky nie je platný."],
  ])("refuses %j", async (input, message) => {
    const { money } = await open();
    await expect(money.invoices.issue(input as never)).rejects.toThrow(message);
    expect(await money.invoices.list()).toEqual([]);
  });

  it("issues a session's document at the client's discount, paid on site with eKasa", async () => {
    const { money, jana, session } = await open();
    const group = await money.clients.saveGroup({ name: "Študenti", percent: 10 });
    await money.clients.setClientDiscount(jana.id, group);
    expect(await money.clients.clientDiscountGroup(jana.id)).toBe("Študenti");
    expect((await money.pricing.priceFor(jana.id, "individual", "2026-01-12")).price_cents).toBe(4950);
    const item = await money.prices.saveItem({ name: "Konzultácia", kind: "session", appt_kind: "individual", price_cents: 5555, valid_from: "2026-01-01" });
    expect(await money.pricing.priceFor(jana.id, "individual", "2026-01-12")).toEqual({ price_cents: 4999, item_id: item, payer_id: null, discount_pct: 10 });
    const id = await session("2026-01-09T10:00", 0);
    await money.pricing.applyPrice(id);
    expect(await money.documents.doneWithoutInvoice()).toEqual([expect.objectContaining({ id, price_cents: 4999 })]);
    const invoice = await money.documents.issueForAppointment(id, { method: "cash", paid: true, ekasaNo: " 77 " });
    expect(invoice).toMatchObject({ payer_name: "Jana Nová", amount_cents: 4999, paid_on: "2026-01-10", paid_where: "onsite", ekasa_no: "77", due: null });
    expect(invoice.description).toBe("Odborná konzultácia 9. 1. 2026 (zľava 10 %)");
    expect((await money.invoices.events(invoice.id)).map((event) => [event.action, event.channel, event.detail])).toEqual([
      ["created", "", "49.99 €"],
      ["paid", "onsite", "na mieste, eKasa 77"],
    ]);
    expect(await money.documents.doneWithoutInvoice()).toEqual([]);
  });

  it("offers a done session's document after its note and lists it in completeness until it has one", async () => {
    const { practice, money, session } = await open();
    await practice.calendar.appointments.create({ client_id: (await practice.clients.list())[0]!.id, start: "2026-01-16T10:00", minutes: 50 });
    const id = await session("2026-01-09T10:00");
    expect(await practice.calendar.nextStep(id)).toMatchObject({ nextStart: null, document: true });
    expect((await practice.completeness.findings()).filter((finding) => finding.kind === "invoice-missing")).toEqual([
      expect.objectContaining({ appointmentId: id, date: "2026-01-09" }),
    ]);
    const invoice = await money.documents.issueForAppointment(id);
    expect(await practice.calendar.nextStep(id)).toBeNull();
    expect((await practice.completeness.findings()).some((finding) => finding.kind === "invoice-missing")).toBe(false);
    await money.invoices.cancel(invoice.id);
    expect(await money.documents.offersDocument(id)).toBe(true);
  });

  it("reprices planned appointments without payer from the new price's day", async () => {
    const { practice, money, jana, session } = await open();
    const item = await money.prices.saveItem({ name: "Sedenie", kind: "session", appt_kind: "individual", price_cents: 5000, valid_from: "2026-01-01" });
    const before = await session("2026-01-20T10:00", 0, "planned");
    const after = await session("2026-02-20T10:00", 0, "planned");
    for (const id of [before, after]) await money.pricing.applyPrice(id);
    expect(await money.prices.setPrice(item, 6000, "2026-02-01")).toEqual([jana.id]);
    const prices = await practice.db.all<{ price_cents: number }>("SELECT price_cents FROM appointments WHERE id IN (?, ?) ORDER BY start", [before, after]);
    expect(prices.map((row) => row.price_cents)).toEqual([5000, 6000]);
    const [listed] = await money.prices.items({ day: "2026-01-15" });
    expect(listed).toMatchObject({ price_cents: 5000, next: { valid_from: "2026-02-01", price_cents: 6000 } });
  });

  it("bills a payer's sessions on one summary invoice without client names", async () => {
    const { practice, money, jana, session } = await open();
    const payer = await money.payers.savePayer({ name: "Zamestnávateľ a.s.", ico: "123 456 78", sessions: 5, price_cents: 4000, contract: "Z-1" });
    await money.clients.setClientPayer(jana.id, payer, "EMP-7");
    const ids = [await session("2026-01-12T10:00", 0, "planned"), await session("2026-01-19T10:00", 0, "planned")];
    for (const id of ids) await money.pricing.applyPrice(id);
    for (const id of ids) await practice.calendar.appointments.setStatus(id, "done");
    expect(await money.payers.payerCounter(payer, jana.id)).toEqual({ approved: 5, done: 2, planned: 0, left: 3 });
    const invoice = await money.payers.summaryInvoice(payer, "2026-01-01", "2026-01-31", { codes: true });
    expect(invoice).toMatchObject({ payer_name: "Zamestnávateľ a.s.", payer_address: "IČO 12345678, zmluva Z-1", amount_cents: 8000, period: "2026-01-01..2026-01-31" });
    expect(JSON.parse(invoice.items)).toEqual([line("Odborná konzultácia – sedenie", 4000, 2), line("Kódy: EMP-7", 0, 0)]);
    expect(JSON.stringify(invoice)).not.toContain("Nová");
    await expect(money.payers.summaryInvoice(payer, "2026-01-01", "2026-01-31")).rejects.toThrow("V tomto období nie sú žiadne sedenia na faktúru.");
    await money.invoices.cancel(invoice.id);
    expect(await money.payers.payerOpen(payer)).toHaveLength(2);
  });

  it.each([
    ["school", "Doklady v režime Škola nie sú – škola za odbornú starostlivosť neplatí.", "Peniaze a doklady patria len súkromnej praxi."],
    ["cpp", "Doklady v kartotéke CPP nie sú – odborná starostlivosť v CPP sa neplatí.", "Peniaze a doklady patria len súkromnej praxi."],
  ])("refuses billing in mode %s", async (mode, invoices, writing) => {
    const { practice, money } = await open();
    await practice.db.run("DELETE FROM clients");
    await practice.setMode(mode);
    await expect(money.invoices.issue({ payerName: "J", method: "cash", paid: true, lines: [line("S", 100)] })).rejects.toThrow(invoices);
    await expect(money.prices.saveItem({ name: "S", kind: "session", price_cents: 100 })).rejects.toThrow(writing);
  });
});
