// The printed price list: categories, details, Slovak prices, discounts and
// the cancellation rule; internal and unpriced items stay off the paper.
import { describe, expect, it } from "vitest";
import type { PricedItem } from "../../../src/practice/money/price-list";
import { printedPriceList } from "../../../src/practice/money/printed-price-list";

const item = (fields: Partial<PricedItem>): PricedItem => ({
  id: fields.name ?? "x", category: "", name: "Sedenie", kind: "session", appt_kind: "", minutes: 0, max_persons: 0, sessions: 0, therapist: "",
  position: 0, archived: 0, created_at: "", price_cents: 5500, next: null, ...fields,
});

describe("printed price list", () => {
  it("groups by category and leaves internal items out", () => {
    const printed = printedPriceList(
      [
        item({ name: "Konzultácia", category: "Poradenstvo a terapia", minutes: 50 }),
        item({ name: "Skupina", category: "Skupinové programy", minutes: 90, max_persons: 8, price_cents: 106050 }),
        item({ name: "Balík 10", category: "Poradenstvo a terapia", kind: "package", sessions: 10, price_cents: 50000 }),
        item({ name: "Správa", kind: "service" }),
        item({ name: "Interná", therapist: "Eva" }),
        item({ name: "Bez ceny", price_cents: null }),
      ],
      [{ id: "g", name: "Študenti", percent: 10, archived: 0 }],
      "2026-03-01",
      24,
      false,
    );
    expect(printed).toEqual({
      heading: "Cenník",
      validFrom: "platný od 1. 3. 2026",
      categories: [
        { name: "Poradenstvo a terapia", rows: [{ name: "Konzultácia", details: "50 min", price: "55 €" }, { name: "Balík 10", details: "10 sedení", price: "500 €" }] },
        { name: "Skupinové programy", rows: [{ name: "Skupina", details: "90 min, najviac 8 osôb", price: "1 060,50 €" }] },
        { name: "Cenník", rows: [{ name: "Správa", details: "služba bez sedenia", price: "55 €" }] },
      ],
      discounts: "Zľavy: Študenti 10 %",
      cancellation: "Termín zrušený skôr ako 24 hodín vopred – bez poplatku.",
      vat: "Poskytovateľ nie je platiteľom DPH.",
    });
  });
});
