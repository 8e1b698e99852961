// The price list against the real core: how the calendar's new appointments
// are priced, editing the list (order, archive, announcing a change) and the
// cancellation fees it prices.
import { describe, expect, it } from "vitest";
import { hostMissing } from "../../host";
import { journalOf, moneyPractices } from "./money-host";

describe.skipIf(hostMissing)("price list", () => {
  const open = moneyPractices();

  const stored = (practice: Awaited<ReturnType<ReturnType<typeof moneyPractices>>>["practice"], ids: readonly string[]) =>
    Promise.all(
      ids.map(async (id) => {
        const [row] = await practice.db.all<{ price_cents: number; price_item: string | null; payer_id: string | null }>(
          "SELECT price_cents, price_item, payer_id FROM appointments WHERE id = ?",
          [id],
        );
        return row!;
      }),
    );

  it("prices what the calendar creates: by the list on each day when the proposal was kept, the typed price otherwise", async () => {
    const { practice, money, jana } = await open();
    const item = await money.prices.saveItem({ name: "Konzultácia", kind: "session", appt_kind: "individual", price_cents: 6000, valid_from: "2026-01-01" });
    await money.prices.setPrice(item, 7000, "2026-01-26");
    const group = await money.clients.saveGroup({ name: "Študenti", percent: 10 });
    await money.clients.setClientDiscount(jana.id, group);
    const base = { client_id: jana.id, minutes: 50, kind: "individual" };

    const kept = await practice.calendar.appointments.create({ ...base, start: "2026-01-12T10:00", price_cents: 5400, price_from_list: true });
    const series = await practice.calendar.series.create({ ...base, start: "2026-01-19T10:00", price_cents: 5400, price_from_list: true }, { freq: "weekly", count: 2, until: null, include: [] });
    const typedSame = await practice.calendar.appointments.create({ ...base, start: "2026-01-13T10:00", price_cents: 5400 });
    const typedOther = await practice.calendar.appointments.create({ ...base, start: "2026-01-14T10:00", price_cents: 4000 });

    expect(await stored(practice, [kept.id])).toEqual([{ price_cents: 5400, price_item: item, payer_id: null }]);
    expect(series.appointments.map((row) => [row.start, row.price_cents])).toEqual([
      ["2026-01-19T10:00", 5400],
      ["2026-01-26T10:00", 6300],
    ]);
    expect(await stored(practice, [typedSame.id, typedOther.id])).toEqual([
      { price_cents: 5400, price_item: item, payer_id: null },
      { price_cents: 4000, price_item: null, payer_id: null },
    ]);
  });

  it("gives a client with a payer's fixed price that price and the payer, without discount", async () => {
    const { practice, money, jana } = await open();
    await money.prices.saveItem({ name: "Konzultácia", kind: "session", appt_kind: "individual", price_cents: 6000, valid_from: "2026-01-01" });
    const payer = await money.payers.savePayer({ name: "Zamestnávateľ a.s.", price_cents: 4500 });
    await money.clients.setClientPayer(jana.id, payer, "E-1");
    const row = await practice.calendar.appointments.create({ client_id: jana.id, start: "2026-01-15T09:00", minutes: 50, price_cents: 4500, price_from_list: true });
    expect(await stored(practice, [row.id])).toEqual([{ price_cents: 4500, price_item: null, payer_id: payer }]);
  });

  it("prices nothing outside private practice", async () => {
    const { practice, jana } = await open();
    await practice.setMode("school");
    const row = await practice.calendar.appointments.create({ client_id: jana.id, start: "2026-01-15T09:00", minutes: 50, price_cents: 4500, price_from_list: true });
    expect(await stored(practice, [row.id])).toEqual([{ price_cents: 0, price_item: null, payer_id: null }]);
  });

  it("moves items among the active ones, hides archived ones and stamps an announced change", async () => {
    const { practice, money } = await open();
    const add = (name: string) => money.prices.saveItem({ name, kind: "session", price_cents: 5000, valid_from: "2026-01-01" });
    const [a, b, c] = [await add("A"), await add("B"), await add("C")];
    const names = async () => (await money.prices.items()).map((item) => item.name);
    await money.prices.moveItem(c, -1);
    expect(await names()).toEqual(["A", "C", "B"]);
    await money.prices.moveItem(a, -1);
    expect(await names()).toEqual(["A", "C", "B"]);
    await money.prices.archiveItem(b);
    expect(await names()).toEqual(["A", "C"]);
    expect((await money.prices.items({ archived: true })).map((item) => [item.name, item.archived])).toEqual([
      ["A", 0],
      ["C", 0],
      ["B", 1],
    ]);
    await money.prices.setPrice(a, 5500, "2026-02-01");
    await money.prices.markAnnounced(a, "2026-02-01", 3);
    const rates = await money.prices.rates(a);
    expect(rates.map((rate) => [rate.valid_from, rate.announced_at !== null])).toEqual([
      ["2026-01-01", false],
      ["2026-02-01", true],
    ]);
    await money.prices.setPrice(a, 5600, "2026-02-01");
    expect((await money.prices.rates(a)).at(-1)).toMatchObject({ price_cents: 5600, announced_at: null });
    expect(await journalOf(practice, "price.announce")).toEqual(["price.announce 3 klientom"]);
  });

  it("offers a fee for a missed session only with a cancellation item, and issues it tied to the session", async () => {
    const { practice, money, session } = await open();
    const missed = await session("2026-01-08T10:00", 5500, "planned");
    await practice.calendar.appointments.setStatus(missed, "no_show");
    expect(await money.fees.cancelFeeCandidates()).toEqual([]);
    await money.prices.saveItem({ name: "Storno poplatok", kind: "cancel", price_cents: 2500, valid_from: "2026-01-01" });
    expect((await money.fees.cancelFeeCandidates()).map((row) => row.id)).toEqual([missed]);
    const fee = await money.fees.issueFee(missed, { method: "cash", paid: true });
    expect(fee).toMatchObject({ appointment_id: missed, amount_cents: 2500, description: "Storno poplatok – termín 8. 1. 2026", payer_name: "Jana Nová" });
    expect(await money.fees.cancelFeeCandidates()).toEqual([]);
    await money.invoices.cancel(fee.id);
    expect((await money.fees.cancelFeeCandidates()).map((row) => row.id)).toEqual([missed]);
  });
});
