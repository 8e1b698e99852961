// Bank statements in the forms Slovak banks export: ";" with a byte-order
// mark and D.M.YYYY dates, tab-separated with ISO dates and a credit/debit
// column, "," with quoted fields and "1 234,50 EUR" amounts.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { readStatement, splitLine, statementDate } from "../../../src/practice/money/bank-statement";

const fixture = (name: string) => readFileSync(new URL(`./fixtures/${name}`, import.meta.url), "utf8");

describe("bank statements", () => {
  it.each([
    ["semicolon-bom.csv", [{ line: 5, booked: "2026-01-02", amount_cents: 4999, vs: "20260002" }, { line: 7, booked: "2026-01-05", amount_cents: 123450, vs: "20260003" }]],
    ["tab.csv", [{ line: 2, booked: "2026-01-02", amount_cents: 4999, vs: "20260002" }, { line: 4, booked: "2026-01-06", amount_cents: 8000, vs: "" }]],
    ["comma-quoted.csv", [{ line: 2, booked: "2026-01-02", amount_cents: 4999, vs: "20260002" }, { line: 4, booked: "2026-01-08", amount_cents: 123450, vs: "77" }]],
  ])("reads the incoming payments of %s", (name, rows) => {
    expect(readStatement(fixture(name))).toEqual(rows);
  });

  it("refuses a file without a date or amount column", () => {
    expect(() => readStatement("Meno;Priezvisko;Mesto\nJana;Nová;Nitra\n")).toThrow(
      "Výpis sa nepodarilo prečítať – v súbore CSV chýba stĺpec s dátumom alebo sumou. Stiahnite z internet bankingu výpis vo formáte CSV.",
    );
  });

  it("splits quoted fields and reads the dates banks write", () => {
    expect(splitLine('"a;b";"say ""hi""";c', ";")).toEqual(["a;b", 'say "hi"', "c"]);
    expect([statementDate("2026-01-02T10:00"), statementDate("2.1.2026"), statementDate("02/01/2026"), statementDate("31.2.2026"), statementDate("x")]).toEqual([
      "2026-01-02", "2026-01-02", "2026-01-02", null, null,
    ]);
  });
});
