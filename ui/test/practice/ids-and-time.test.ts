import { describe, expect, it } from "vitest";
import { bankPaymentId, guardianId, noteTemplateId, noteVersionId, templateFieldId, ulid } from "../../src/practice/ids";
import { isDate, localDate, localLabel, localStamp, typedDate } from "../../src/practice/local-time";
import { SettableClock } from "./practice-host";

const CROCKFORD = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

describe("identifiers", () => {
  it("encodes the clock's milliseconds in the first 10 characters, most significant first", () => {
    // The time part of the well-known example identifier 01ARYZ6S41TSV4RRFFQ69G5FAV.
    expect(ulid(new SettableClock(new Date(1469918176385))).slice(0, 10)).toBe("01ARYZ6S41");
    const now = new Date(2026, 11, 13, 9, 30, 15, 123);
    const digits = now.getTime().toString(32).padStart(10, "0");
    expect(ulid(new SettableClock(now)).slice(0, 10)).toBe([...digits].map((d) => CROCKFORD[parseInt(d, 32)]).join(""));
  });

  it("draws 16 random characters of the alphabet for each identifier", () => {
    const clock = new SettableClock(new Date(2026, 0, 1));
    const ids = Array.from({ length: 200 }, () => ulid(clock));
    for (const id of ids) expect(id).toMatch(/^[0-9A-HJKMNP-TV-Z]{26}$/);
    expect(new Set(ids).size).toBe(200);
    expect(new Set(ids.map((id) => id.slice(0, 10))).size).toBe(1);
  });

  it("derives the ids of templates, fields, guardians, versions and bank payments", () => {
    const clock = new SettableClock(new Date(2026, 0, 1));
    expect(noteTemplateId(clock)).toMatch(/^t-[0-9A-HJKMNP-TV-Z]{26}$/);
    expect(templateFieldId(clock)).toMatch(/^f-[0-9a-hjkmnp-tv-z]{8}$/);
    expect(guardianId(clock, 2)).toMatch(/^[0-9A-HJKMNP-TV-Z]{26}2$/);
    expect(noteVersionId("01J0000000000000000000000A", 3)).toBe("01J0000000000000000000000A-v3");
    expect(bankPaymentId("2026-12-01", 5500, "20260012", 7)).toBe("2026-12-01|5500|20260012|7");
  });
});

describe("local dates and times", () => {
  it("formats the clock's local time as date, minute stamp and start-over label", () => {
    const moment = new Date(2026, 0, 5, 9, 3, 59);
    expect([localDate(moment), localStamp(moment), localLabel(moment)]).toEqual([
      "2026-01-05",
      "2026-01-05T09:03",
      "2026-01-05-0903",
    ]);
  });

  it.each([
    ["2024-02-29", true],
    ["2026-12-31", true],
    ["2025-02-29", false],
    ["2026-04-31", false],
    ["2026-13-01", false],
    ["2026-1-05", false],
    ["2026-01-05T09:30", false],
    ["", false],
  ])("reads %j as a date: %s", (text, valid) => {
    expect(isDate(text)).toBe(valid);
  });
});

describe("typed dates", () => {
  it.each([
    ["14.3.1985", "1985-03-14"],
    ["14. 3. 1985", "1985-03-14"],
    ["14.3. 1985", "1985-03-14"],
    ["  01.03.1985 ", "1985-03-01"],
    ["1985-03-14", "1985-03-14"],
    ["29. 2. 2024", "2024-02-29"],
    ["29. 2. 2025", null],
    ["31.4.2020", null],
    ["14.3.85", null],
    ["14-3-1985", null],
    ["1985-3-14", null],
    ["14.13.1985", null],
    ["", null],
    ["dnes", null],
  ])("reads %j as %j", (text, stored) => {
    expect(typedDate(text)).toBe(stored);
  });
});
