// The retention rule of each mode, the dates of GDPR deadlines and the
// register's codes: pure rules, checked against a table of cases.
import { describe, expect, it } from "vitest";
import { addMonths, addYears } from "../../../src/practice/records/record-dates";
import { erasureWarning, retentionOf, type RetentionPolicy } from "../../../src/practice/records/retention-rule";
import { activityLabel, codeOfKind, meetings } from "../../../src/practice/register/codes";
import { missingItems } from "../../../src/practice/register/register-record";

const TODAY = "2026-12-13";
const PRIVATE: RetentionPolicy = { mode: "private", coach: false, schoolYears: 10, coachYears: 0 };
const facts = (last_contact: string | null, retention_extended_until: string | null = null, no_retention = 0) => ({
  last_contact,
  retention_extended_until,
  no_retention,
});

describe("retention periods", () => {
  it.each([
    ["private from 29 February", PRIVATE, facts("2024-02-29"), "running", "2034-02-28"],
    ["private, extension earlier than the end does not shorten it", PRIVATE, facts("2024-02-29", "2030-01-01"), "running", "2034-02-28"],
    ["private, a later extension replaces the end", PRIVATE, facts("2024-02-29", "2036-05-01"), "running", "2036-05-01"],
    ["centre counts from the new year after the last contact", { ...PRIVATE, mode: "cpp" }, facts("2024-06-10"), "running", "2035-01-01"],
    ["school takes its years, at least 10", { ...PRIVATE, mode: "school", schoolYears: 5 }, facts("2020-03-01"), "running", "2030-03-01"],
    ["school with 15 years", { ...PRIVATE, mode: "school", schoolYears: 15 }, facts("2020-03-01"), "running", "2035-03-01"],
    ["soon within 90 days", PRIVATE, facts("2017-01-31"), "soon", "2027-01-31"],
    ["ended", PRIVATE, facts("2016-01-31"), "ended", "2026-01-31"],
    ["no contact, no period", PRIVATE, facts(null), "none", null],
    ["no-retention flag ends it today", PRIVATE, facts("2026-01-01", null, 1), "ended", TODAY],
    ["coaching with 3 years", { ...PRIVATE, coach: true, coachYears: 3 }, facts("2025-01-10"), "running", "2028-01-10"],
    ["coaching without a period ends at once", { ...PRIVATE, coach: true }, facts("2025-01-10"), "ended", TODAY],
    ["coaching without a period runs to an extension", { ...PRIVATE, coach: true }, facts("2025-01-10", "2027-06-30"), "running", "2027-06-30"],
    ["coaching without contact", { ...PRIVATE, coach: true }, facts(null), "none", null],
  ] as const)("%s", (_name, policy, client, state, until) => {
    const retention = retentionOf(client, policy, TODAY);
    expect([retention.state, retention.until]).toEqual([state, until]);
  });

  it("warns about erasure in each mode's words, with the date written D. M. YYYY", () => {
    const running = retentionOf(facts("2024-02-29"), PRIVATE, TODAY);
    expect(erasureWarning(running, PRIVATE)).toMatch(/^Dokumentáciu treba uchovávať do 28\. 2\. 2034 \(10 rokov od posledného/);
    expect(erasureWarning(running, { ...PRIVATE, mode: "school" })).toMatch(/^Dokumentáciu o poskytovaní odbornej starostlivosti treba uchovávať do 28\. 2\. 2034 /);
    expect(erasureWarning(running, { ...PRIVATE, coach: true })).toMatch(/^Záznamy ste sa rozhodli uchovávať do 28\. 2\. 2034\./);
    expect(erasureWarning(retentionOf(facts(null), PRIVATE, TODAY), PRIVATE)).toBe("");
  });
});

describe("record dates", () => {
  it.each([
    ["2026-01-31", 1, "2026-02-28"],
    ["2028-01-31", 1, "2028-02-29"],
    ["2026-01-31", 3, "2026-04-30"],
    ["2026-11-15", 3, "2027-02-15"],
  ])("%s plus %i months is %s", (date, months, expected) => {
    expect(addMonths(date, months)).toBe(expected);
  });

  it("ends a period from 29 February on 28 February", () => {
    expect(addYears("2024-02-29", 10)).toBe("2034-02-28");
    expect(addYears("2024-02-29", 4)).toBe("2028-02-29");
  });
});

describe("register codes", () => {
  it.each([
    ["diagnostics", "diagnostics"],
    ["plan", "diagnostics"],
    ["closing", "catamnesis"],
    ["couple", "counselling"],
    ["first", "anamnesis"],
    ["cpp-logo-session", "reeducation"],
    ["cpp-report", "report"],
    ["individual", "counselling"],
  ])("kind %s drafts %s", (kind, code) => {
    expect(codeOfKind(kind)).toBe(code);
  });

  it("counts meetings in 45-minute units, 30 for a pre-school child, only for codes that count them", () => {
    expect([meetings("prevention", 50, false), meetings("prevention", 50, true), meetings("prevention", 0, false), meetings("therapy", 50, false)]).toEqual([2, 2, 0, 0]);
    expect(meetings("depistage", 100, true)).toBe(4);
  });

  it("labels counselling with its sub-kind and unknown codes plainly", () => {
    expect(activityLabel("counselling", "logopedické")).toBe("Poradenstvo – logopedické");
    expect(activityLabel("nic")).toBe("Neznámy druh výkonu");
  });

  it("lists the missing items in the register's order", () => {
    const base = { date: "2026-03-02", employee: "", client_id: null, minutes: 0, form: "group" as const, reason: "", level: null, others: [] };
    expect(missingItems({ ...base, activity: "field" })).toEqual([
      "zamestnanec",
      "dieťa",
      "trvanie priamej práce",
      "klienti skupinovej činnosti",
      "dôvod výkonu",
      "podporná úroveň (3 alebo 4)",
    ]);
    expect(missingItems({ ...base, activity: "report", employee: "A", form: "individual", client_id: "c", level: 3 })).toEqual(["trvanie (súhrnne za správu)"]);
    expect(missingItems({ ...base, activity: "nic", date: "x" })).toEqual(["deň výkonu", "zamestnanec", "druh výkonu"]);
  });
});
