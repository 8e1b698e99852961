// Bank matching, the accountant's table and the year overview against the real core.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { hostMissing } from "../../host";
import { journalOf, line, moneyPractices } from "./money-host";

const fixture = (name: string) => readFileSync(new URL(`./fixtures/${name}`, import.meta.url), "utf8");

describe.skipIf(hostMissing)("bank statements and the accountant", () => {
  const open = moneyPractices();

  async function twoDocuments(money: Awaited<ReturnType<ReturnType<typeof moneyPractices>>>["money"]) {
    const transfer = { payerName: "Jana Nová", method: "transfer" as const, paid: false, issued: "2026-01-01" };
    const first = await money.invoices.issue({ ...transfer, lines: [line("Sedenie", 5500)] });
    const second = await money.invoices.issue({ ...transfer, lines: [line("Sedenie", 4999)] });
    return { first, second };
  }

  it("matches \"2.1.2026;49,99;20260002\" exactly, pays it from the bank and skips it the next time", async () => {
    const { practice, money } = await open();
    const { second } = await twoDocuments(money);
    const proposals = await money.bank.bankProposal(fixture("semicolon-bom.csv"));
    expect(proposals.map((proposal) => [proposal.row.vs, proposal.kind, proposal.invoice?.number ?? null])).toEqual([
      ["20260002", "exact", "2026-0002"],
      ["20260003", "none", null],
    ]);
    expect(await money.bank.confirmBank(proposals)).toBe(1);
    expect(await money.invoices.invoice(second.id)).toMatchObject({ paid_on: "2026-01-02", paid_where: "advance" });
    expect((await money.invoices.events(second.id)).at(-1)).toMatchObject({ action: "paid", channel: "bank" });
    expect((await money.bank.bankProposal(fixture("semicolon-bom.csv"))).map((proposal) => proposal.row.vs)).toEqual(["20260003"]);
    expect(await journalOf(practice, "bank.")).toEqual(["bank.match 1 platieb"]);
  });

  it("matches a row without symbol only when one document has the amount and was issued by then", async () => {
    const { money } = await open();
    // Two cash documents take the numbers the statement's symbols would name.
    for (let i = 0; i < 2; i += 1) await money.invoices.issue({ payerName: "Iná", method: "cash", paid: true, lines: [line("Sedenie", 100)] });
    const transfer = { payerName: "Jana", method: "transfer" as const, paid: false };
    const only = await money.invoices.issue({ ...transfer, issued: "2026-01-05", lines: [line("Sedenie", 8000)] });
    await money.invoices.issue({ ...transfer, issued: "2026-01-07", lines: [line("Sedenie", 8000)] });
    const kinds = async () => (await money.bank.bankProposal(fixture("tab.csv"))).map((proposal) => [proposal.kind, proposal.invoice?.id ?? null]);
    expect(await kinds()).toEqual([["none", null], ["amount", only.id]]);
    await money.invoices.issue({ ...transfer, issued: "2026-01-06", lines: [line("Sedenie", 8000)] });
    expect(await kinds()).toEqual([["none", null], ["none", null]]);
  });

  it("changes nothing for a statement it cannot read", async () => {
    const { money } = await open();
    await twoDocuments(money);
    await expect(money.bank.bankProposal("nič;tu;nie je\n")).rejects.toThrow("v súbore CSV chýba stĺpec s dátumom alebo sumou");
    expect(await money.invoices.list({ unpaid: true })).toHaveLength(2);
  });

  it("writes the accountant's CSV with apostrophes before formulas, and the month and year totals", async () => {
    const { practice, money } = await open();
    const { first } = await twoDocuments(money);
    await money.invoices.issue({ payerName: "=HYPERLINK(\"x\")", method: "cash", paid: true, issued: "2026-01-03", lines: [line("@Test; \"a\"", 1000)] });
    await money.invoices.pay(first.id, { date: "2026-02-02" });
    await money.invoices.cancel((await money.invoices.list()).find((invoice) => invoice.amount_cents === 4999)!.id);
    const csv = await money.accountant.accountantExport("2026-01-01", "2026-01-31", true);
    expect(csv).toBe(
      "\uFEFFČíslo dokladu;Dátum vystavenia;Platiteľ;Opis;Suma (€);Spôsob úhrady;Uhradené dňa;Stornované\r\n" +
        "2026-0001;2026-01-01;Jana Nová;Sedenie;55,00;prevodom;2026-02-02;\r\n" +
        "2026-0002;2026-01-01;Jana Nová;Sedenie;49,99;prevodom;;áno\r\n" +
        "2026-0003;2026-01-03;\"'=HYPERLINK(\"\"x\"\")\";\"'@Test; \"\"a\"\"\";10,00;v hotovosti;2026-01-03;\r\n",
    );
    expect(await journalOf(practice, "export.")).toEqual(["export.accountant 2026-01-01 – 2026-01-31, s menami"]);
    expect(await money.accountant.accountantMonth("2026-01")).toMatchObject({ count: 2, total_cents: 6500 });
    const year = await money.accountant.yearOverview(2026);
    expect(year.slice(0, 2)).toEqual([
      { month: 1, issued_cents: 6500, paid_cents: 1000, count: 2 },
      { month: 2, issued_cents: 0, paid_cents: 5500, count: 0 },
    ]);
  });

  it("makes the previous month due once automatic sending is set, until it is marked sent", async () => {
    const { practice, money } = await open(new Date(2026, 1, 3, 9, 0));
    expect(money.accountant.accountantDue()).toBeNull();
    await expect(money.saveSettings({ accountant_email: "nie-je-adresa" })).rejects.toThrow("E-mail účtovníka nie je platný.");
    await money.saveSettings({ accountant_email: "uctovnik@example.sk", accountant_auto: true });
    expect(money.accountant.accountantDue()).toBe("2026-01");
    const invoice = await money.invoices.issue({ payerName: "Jana", method: "cash", paid: true, issued: "2026-01-20", lines: [line("Sedenie", 5000)] });
    await money.accountant.markAccountantSent("2026-01");
    expect(money.accountant.accountantDue()).toBeNull();
    expect((await money.invoices.events(invoice.id)).at(-1)).toMatchObject({ action: "sent", channel: "accountant", recipient: "uctovnik@example.sk", detail: "podklady za 2026-01" });
    expect(await journalOf(practice, "export.")).toEqual(["export.accountant 2026-01 e-mailom účtovníkovi"]);
  });
});
