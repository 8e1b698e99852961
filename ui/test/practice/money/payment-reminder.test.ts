// The reminder of an open document that the practitioner sends herself, and
// how late a document is.
import { describe, expect, it } from "vitest";
import type { InvoiceRow } from "../../../src/practice/money/invoice-rows";
import { daysOverdue, reminderText, reminderTexts } from "../../../src/practice/money/payment-reminder";

const open: InvoiceRow = {
  id: "i1", number: "2026-0007", client_id: "c1", appointment_id: null, payer_name: "Jana Nová", payer_address: "", description: "Sedenie",
  issued: "2026-01-05", amount_cents: 106050, method: "transfer", paid_on: null, cancelled: 0, created_at: "2026-01-05T10:00", payer_id: null,
  paid_where: "", ekasa_no: "", vs: "", items: "[]", period: "", due: "2026-01-12",
};

describe("payment reminders", () => {
  it("name the document, the amount, the due date and the transfer's account and symbol", () => {
    expect(reminderText(open, "SK31 1200 0000 1987 4263 7541", "Mgr. Eva Malá")).toBe(
      [
        "Dobrý deň,",
        "",
        "dovoľujem si pripomenúť úhradu dokladu č. 2026-0007 zo dňa 5. 1. 2026 na sumu 1 060,50 € so splatnosťou 12. 1. 2026.",
        "Platbu prosím pošlite na účet SK31 1200 0000 1987 4263 7541, variabilný symbol 20260007.",
        "Ak ste už zaplatili, považujte túto správu za bezpredmetnú.",
        "",
        "Ďakujem",
        "Mgr. Eva Malá",
      ].join("\n"),
    );
  });

  it("leave the account out of a cash document and of a practice without IBAN", () => {
    expect(reminderText({ ...open, method: "cash", due: null }, "SK31 1200 0000 1987 4263 7541", "E")).not.toMatch(/účet|splatnosťou/);
    expect(reminderText(open, " ", "E")).not.toContain("účet");
  });

  it.each([
    ["2026-01-12", 0, null],
    ["2026-01-13", 1, "1 deň po splatnosti"],
    ["2026-01-15", 3, "3 dni po splatnosti"],
    ["2026-03-01", 48, "48 dní po splatnosti"],
  ] as const)("count a document due on 12. 1. on %s as %d days late", (today, days, text) => {
    expect(daysOverdue(open, today)).toBe(days);
    if (text !== null) expect(reminderTexts.overdue(days)).toBe(text);
    expect(daysOverdue({ ...open, due: null }, today)).toBe(0);
  });
});
