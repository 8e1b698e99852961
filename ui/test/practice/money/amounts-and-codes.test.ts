// Amounts as whole cents, the formats money is written in, voucher codes
// and the attempt limiter: pure rules, no database.
import { describe, expect, it } from "vitest";
import { commaDecimal, discounted, euro, parseCents, pointDecimal } from "../../../src/practice/money/amounts";
import { moneySettingsOf, MONEY_DEFAULTS } from "../../../src/practice/money/money-settings";
import { checkedLines, linesDescription } from "../../../src/practice/money/lines";
import { attemptsOf, failed, waitMessage } from "../../../src/practice/vouchers/attempts";
import { checkCharacter, newCode, readCode } from "../../../src/practice/vouchers/voucher-code";
import { addMonths } from "../../../src/practice/vouchers/voucher-rows";

describe("amounts", () => {
  it.each([
    ["55,55", 5555],
    ["1 234,5", 123450],
    ["1.234,50", 123450],
    ["1,234.50", 123450],
    ["1 234,50 EUR", 123450],
    ["60 €", 6000],
    ["0,005", 1],
    ["0,004", 0],
    ["-3", -300],
    ["abc", null],
    ["", null],
    ["1,2,3x", null],
    ["9999999999999", null],
  ])("reads %j as %j cents", (text, cents) => {
    expect(parseCents(text)).toBe(cents);
  });

  it("writes cents in every form the documents use", () => {
    expect([euro(6000), euro(106050), euro(5), euro(-4999)]).toEqual(["60 €", "1 060,50 €", "0,05 €", "-49,99 €"]);
    expect([commaDecimal(123450), pointDecimal(4999), pointDecimal(7)]).toEqual(["1234,50", "49.99", "0.07"]);
  });

  it("rounds a discount up: 55,55 € less 10 % is 49,99 €", () => {
    expect(discounted(5555, 10)).toBe(4999);
    expect([discounted(5000, 0), discounted(5000, 100), discounted(1, 50)]).toEqual([5000, 0, 0]);
  });
});

describe("money settings and lines", () => {
  it("takes the default for every missing or invalid member", () => {
    expect(moneySettingsOf("")).toEqual(MONEY_DEFAULTS);
    expect(moneySettingsOf('{"due_days": 91, "method": "cheque", "qr": "yes", "voucher_months": 24, "accountant_sent": "2026-1"}')).toEqual({
      ...MONEY_DEFAULTS,
      voucher_months: 24,
    });
  });

  it("keeps a voucher credit only at the end and below the rest", () => {
    const session = { text: "Sedenie", qty: 1, unit_cents: 5000 };
    expect(checkedLines([session, { text: " ", qty: 1, unit_cents: 10 }, { text: "Poukážka", qty: 1, unit_cents: -2000 }])).toHaveLength(2);
    expect(() => checkedLines([session, { text: "Poukážka", qty: 1, unit_cents: -5000 }])).toThrow("Odpočet poukážky nie je platný.");
    expect(() => checkedLines([{ text: "Poukážka", qty: 1, unit_cents: -1 }, session])).toThrow("Položka dokladu nie je platná.");
    expect(() => checkedLines([{ text: "Sedenie", qty: 1.5, unit_cents: 10 }])).toThrow("Položka dokladu nie je platná.");
    expect(linesDescription([session, { text: "Test", qty: 2, unit_cents: 100 }, { text: "Kódy: A", qty: 0, unit_cents: 0 }])).toBe("Sedenie; Test (2×)");
  });
});

describe("voucher codes", () => {
  // Check characters computed independently in Python over the same alphabet.
  it.each([
    ["K7MP3XHR", "E"],
    ["33333333", "3"],
    ["YYYYYYYY", "X"],
    ["3479ACEF", "X"],
    ["HKMPRTWX", "W"],
    ["WXY3479A", "K"],
  ])("checks %s with %s", (body, check) => {
    expect(checkCharacter(body)).toBe(check);
    expect(readCode(`${body.slice(0, 4)} ${body.slice(4)}${check}`)).toBe(body + check);
  });

  it("reads look-alikes and explains what codes never hold", () => {
    expect(readCode("к7mp-3xhr e")).toBe("K7MP3XHRE");
    expect(readCode("Κ7ΜΡ 3ΧΗR.E")).toBe("K7MP3XHRE");
    expect(() => readCode("K7MP 0XHR9")).toThrow("Znak „0“ v kódoch poukážok nie je (kódy nemajú 0, O, Q ani D) – skontrolujte ho na poukážke.");
    expect(() => readCode("K7MN 3XHR9")).toThrow("(kódy nemajú N)");
    expect(() => readCode("K7M% 3XHR9")).toThrow("Znak „%“ v kódoch poukážok nie je – kód má len písmená a číslice 3 4 7 9 A C E F H K M P R T W X Y.");
    expect(() => readCode("  ")).toThrow("Zadajte kód poukážky.");
    expect(() => readCode("K7MP 3XHR")).toThrow("Kód poukážky má 9 znakov (napr. K7MP 3XHR9).");
    expect(() => readCode("K7MP 3XHR9")).toThrow("Kód poukážky nesedí – skontrolujte preklep.");
  });

  it("makes codes that pass their own check, skipping the byte 255", () => {
    let calls = 0;
    const bytes = () => (calls++ === 0 ? new Uint8Array([255, 255, 255, 255, 255, 255, 255, 0]) : new Uint8Array(8).fill(1));
    expect(newCode(bytes)).toBe(`34444444${checkCharacter("34444444")}`);
    for (let i = 0; i < 50; i += 1) expect(readCode(newCode())).toHaveLength(9);
  });

  it("waits from the fifth failure on, doubling up to a quarter of an hour", () => {
    let attempts = attemptsOf("");
    const now = 1_000_000;
    const waits: (string | null)[] = [];
    for (let i = 0; i < 11; i += 1) {
      attempts = failed(attempts, now);
      waits.push(waitMessage(attempts, now));
    }
    expect(waits.slice(0, 4)).toEqual([null, null, null, null]);
    expect(waits[4]).toBe("Príliš veľa neplatných kódov za sebou. Ďalší kód skúste o 30 s.");
    expect(waits.slice(5).map((text) => /o (.*)\.$/.exec(text!)![1])).toEqual(["60 s", "2 min", "4 min", "8 min", "15 min", "15 min"]);
    expect(waitMessage(attempts, now + 15 * 60_000)).toBeNull();
    expect(attemptsOf("{broken")).toEqual({ fails: 0, until: 0 });
  });

  it("runs validity to the same day, clamped to a shorter month", () => {
    expect([addMonths("2026-01-31", 1), addMonths("2026-03-15", 12), addMonths("2024-02-29", 12), addMonths("2026-11-30", 3)]).toEqual([
      "2026-02-28", "2027-03-15", "2025-02-28", "2027-02-28",
    ]);
  });
});
