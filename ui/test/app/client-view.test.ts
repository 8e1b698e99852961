// How a client is shown: the contact that is copied, and the mark of a minor.
import { describe, expect, it } from "vitest";
import { ageText, contactText, minorLine } from "../../src/app/client-view";

const TODAY = "2026-12-13";

describe("a minor's mark", () => {
  it.each([
    ["2010-12-13", "Jana Nová", "16 rokov · maloletý/á · zástupca: Jana Nová"],
    ["2010-12-14", "Jana Nová", "15 rokov · maloletý/á · zástupca: Jana Nová"],
    ["2023-01-01", "", "3 roky · maloletý/á · bez zákonného zástupcu"],
    ["2025-06-01", "Peter Malý", "1 rok · maloletý/á · zástupca: Peter Malý"],
    ["2026-05-01", "Peter Malý", "menej ako 1 rok · maloletý/á · zástupca: Peter Malý"],
    ["2008-12-13", "Jana Nová", null],
    ["1985-03-14", "", null],
    [null, "Jana Nová", null],
  ])("born %s, guardian %j: %j", (birth_date, guardian_name, line) => {
    expect(minorLine({ birth_date, guardian_name }, TODAY)).toBe(line);
  });

  it("names no guardian in discreet mode", () => {
    expect(minorLine({ birth_date: "2010-12-13", guardian_name: "Jana Nová" }, TODAY, true)).toBe("16 rokov · maloletý/á");
  });

  it.each([
    [2, "2 roky"],
    [4, "4 roky"],
    [5, "5 rokov"],
    [17, "17 rokov"],
  ])("says %d years as %j", (age, text) => {
    expect(ageText(age)).toBe(text);
  });
});

describe("a copied contact", () => {
  it("puts the name, phone, e-mail and address on lines of their own, skipping what is missing", () => {
    const client = { title_before: "Mgr.", first_name: "Eva", last_name: "Hrušková", title_after: "PhD.", address: "Mlynská 5, 811 09 Bratislava" };
    expect(contactText({ ...client, phone: "+421905111222", email: "eva@example.sk" })).toBe(
      "Mgr. Eva Hrušková, PhD.\n+421 905 111 222\neva@example.sk\nMlynská 5, 811 09 Bratislava",
    );
    expect(contactText({ ...client, phone: null, email: null, address: "" })).toBe("Mgr. Eva Hrušková, PhD.");
  });
});
