// The draft electronic invoice read by Python's XML parser: well-formed,
// every element in place, and a payer's name with markup round-trips.
import { execFileSync } from "node:child_process";
import { describe, expect, it } from "vitest";
import { xmlText } from "../../../src/practice/money/ubl-draft";
import { hostMissing } from "../../host";
import { moneyPractices } from "./money-host";

const parse = (xml: string) => JSON.parse(execFileSync("/usr/bin/python3", [new URL("./read_ubl.py", import.meta.url).pathname], { input: xml, encoding: "utf8" }));

describe("UBL draft", () => {
  it("escapes markup and drops what XML 1.0 forbids", () => {
    expect(xmlText(`A & B <s.r.o.> "x" 'y'\u0001\u0008\uffff\ud800\t😀`)).toBe("A &amp; B &lt;s.r.o.&gt; &quot;x&quot; &apos;y&apos;\t😀");
  });

  describe.skipIf(hostMissing)("of a summary invoice", () => {
    const open = moneyPractices();

    it("is well-formed and carries the payer, the period, the payment and the lines", async () => {
      const { practice, money, jana, session } = await open();
      await practice.writeSettings({ first_name: "Eva", last_name: "Malá", title_before: "Mgr.", ico: "87654321", address: "Dlhá 2, Nitra", iban: "SK31 1200 0000 1987 4263 7541" });
      const payer = await money.payers.savePayer({ name: "A & B <s.r.o.>", address: "Krátka 1\u0002, Trnava", ico: "12345678", peppol_id: "0245:12345678", price_cents: 4000, contract: "Z-\"7\"" });
      await money.clients.setClientPayer(jana.id, payer);
      const id = await session("2026-01-12T10:00", 0, "planned");
      await money.pricing.applyPrice(id);
      await practice.calendar.appointments.setStatus(id, "done");
      const invoice = await money.payers.summaryInvoice(payer, "2026-01-01", "2026-01-31");
      const xml = await money.payers.peppolDraft(invoice.id);
      expect(xml).toContain("<!-- Návrh elektronickej faktúry");
      expect(parse(xml)).toEqual({
        root: "{urn:oasis:names:specification:ubl:schema:xsd:Invoice-2}Invoice",
        customization: ["urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0"],
        profile: ["urn:fdc:peppol.eu:2017:poacc:billing:01:1.0"],
        id: ["2026-0001"],
        issue: ["2026-01-10"],
        due: ["2026-01-17"],
        type: ["380"],
        currency: ["EUR"],
        buyer_reference: ['Z-"7"'],
        period: ["2026-01-01", "2026-01-31"],
        customer: ["A & B <s.r.o.>"],
        customer_street: ["Krátka 1, Trnava"],
        customer_endpoint: ["12345678", "0245"],
        supplier_company: ["87654321"],
        country: ["SK", "SK"],
        payment: ["58", "20260001", "SK3112000000198742637541"],
        tax: ["0.00", "O", "Poskytovateľ nie je platiteľom DPH"],
        payable: ["40.00"],
        lines: [["C62", "1", "40.00", "Odborná konzultácia – sedenie", "40.00"]],
      });
      expect((await money.invoices.events(invoice.id)).at(-1)).toMatchObject({ action: "exported", channel: "peppol" });
    });
  });
});
