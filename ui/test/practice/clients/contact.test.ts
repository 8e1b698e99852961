// Phone numbers, e-mail addresses and the birth-number helper, each against
// a table of typed inputs and what the practice stores or says.
import { describe, expect, it } from "vitest";
import { birthDateOf, birthNumberTexts } from "../../../src/practice/clients/birth-number";
import { contactTexts, displayPhone, isEmail, isMobile, normalisePhone } from "../../../src/practice/clients/contact";
import { FieldError } from "../../../src/practice/errors";

function outcome(run: () => string | null): string | null {
  try {
    return run();
  } catch (error) {
    if (error instanceof FieldError) return `! ${error.message}`;
    throw error;
  }
}

describe("phone numbers", () => {
  const cases: [typed: string, stored: string | null][] = [
    ["0905 123 456", "+421905123456"],
    ["  +421 (905) 123-456 ", "+421905123456"],
    ["00421905123456", "+421905123456"],
    ["02/123.456.78", "+421212345678"],
    ["+420 601 234 567", "+420601234567"],
    ["+49 30 1234567", "+49301234567"],
    ["", null],
    ["   ", null],
    ["0905 123 456 kl. 2", `! ${contactTexts.phoneCharacters}`],
    ["0905\t123456", `! ${contactTexts.phoneCharacters}`],
    ["0905+123456", `! ${contactTexts.plusFirst}`],
    ["905 123 456", `! ${contactTexts.startWithZero}`],
    ["+0905123456", `! ${contactTexts.phoneLength}`],
    ["+4212345", `! ${contactTexts.phoneLength}`],
    ["+1234567890123456", `! ${contactTexts.phoneLength}`],
    ["0905 123 45", `! ${contactTexts.slovakLength}`],
    ["+421 905 123 4567", `! ${contactTexts.slovakLength}`],
  ];
  it.each(cases)("%j is stored as %j", (typed, stored) => {
    expect(outcome(() => normalisePhone(typed, "phone"))).toBe(stored);
  });

  it("names the field it refuses and shows Slovak numbers in groups of three", () => {
    expect(() => normalisePhone("abc", "guardian_phone")).toThrow(expect.objectContaining({ field: "guardian_phone" }));
    expect(displayPhone("+421905123456")).toBe("+421 905 123 456");
    expect(displayPhone("+420601234567")).toBe("+420601234567");
    expect(displayPhone(null)).toBe("");
  });

  it.each([
    ["+421905123456", true],
    ["+421212345678", false],
    ["+420601234567", true],
    ["+420701234567", true],
    ["+420501234567", false],
    [null, false],
  ] as const)("%j takes text messages: %j", (stored, mobile) => {
    expect(isMobile(stored)).toBe(mobile);
  });
});

describe("e-mail addresses", () => {
  it.each([
    ["jana.novakova@example.sk", true],
    ["jana@posta.example.com", true],
    ["jana@example.s", false],
    ["jana.example.sk", false],
    ["jana@@example.sk", false],
    ["ja na@example.sk", false],
    ["jana@example.sk\r\nBCC:x@y.sk", false],
    ["jana@example.sk\n", false],
    ["jana\t@example.sk", false],
    ["jana\u0000@example.sk", false],
    ["jana\u2028@example.sk", false],
    ["jana\u00a0@example.sk", false],
  ])("%j is an address: %j", (text, valid) => {
    expect(isEmail(text)).toBe(valid);
  });
});

describe("birth-number helper", () => {
  const today = "2026-12-13";
  const cases: [typed: string, result: string][] = [
    ["800101/0006", "1980-01-01"],
    ["8001010006", "1980-01-01"],
    ["855315/0001", "1985-03-15"],
    ["015228/0007", "2001-02-28"],
    ["257220/0004", "2025-02-20"],
    ["900615/0000", "1990-06-15"],
    ["530101/123", "1953-01-01"],
    ["540101/123", `! ${birthNumberTexts.nineDigits}`],
    ["900615/0001", `! ${birthNumberTexts.checksum}`],
    ["800101/0007", `! ${birthNumberTexts.checksum}`],
    ["800230/0009", `! ${birthNumberTexts.noSuchDay}`],
    ["270101/0004", `! ${birthNumberTexts.future}`],
    ["80010/1", `! ${birthNumberTexts.length}`],
    ["800101-0006", `! ${birthNumberTexts.length}`],
    ["80010100061", `! ${birthNumberTexts.length}`],
  ];
  it.each(cases)("%j gives %j", (typed, result) => {
    expect(outcome(() => birthDateOf(typed, today))).toBe(result);
  });
});
