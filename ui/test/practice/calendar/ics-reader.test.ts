// Reading calendar files of other programs: zones, durations, rules with
// BYDAY, excluded dates, overrides, nested components and the size limits.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { durationMinutes, readIcs } from "../../../src/practice/calendar/ics-reader";

const NOW = new Date(Date.UTC(2026, 1, 20, 9, 0));
const ZONE = "Europe/Bratislava";
const fixture = readFileSync(new URL("./fixtures/other-program.ics", import.meta.url), "utf8");

const calendar = (...events: string[]) =>
  ["BEGIN:VCALENDAR", "VERSION:2.0", ...events.flatMap((event) => ["BEGIN:VEVENT", ...event.split("\n"), "END:VEVENT"]), "END:VCALENDAR", ""].join("\r\n");

describe("reading an iCalendar file of another program", () => {
  it("turns every event into occurrences in local time", () => {
    const reading = readIcs(fixture, NOW, ZONE);
    expect(reading.unreadable).toBe(0);
    expect(reading.occurrences.map((item) => [item.start, item.minutes, item.summary, item.allDay, item.cancelled])).toEqual([
      ["2026-01-31T09:00", 60, "Tridsiateho prvého", false, false],
      ["2026-03-02T10:00", 50, "Jana Nová", false, false],
      ["2026-03-04T10:00", 50, "Jana Nová", false, false],
      ["2026-03-05T14:00", 90, "Peter Malý", false, false],
      ["2026-03-09T10:00", 50, "Jana Nová", false, false],
      ["2026-03-10T09:00", 45, "Plávajúci čas", false, false],
      ["2026-03-12T14:00", 60, "Hovor do New Yorku", false, false],
      ["2026-03-13T08:00", 60, "Zrušené", false, true],
      ["2026-03-16T14:00", 50, "Jana Nová", false, false],
      ["2026-03-18T10:00", 50, "Jana Nová", false, false],
      ["2026-03-20T00:00", 1440, "Dovolenka", true, false],
      ["2026-03-31T09:00", 60, "Tridsiateho prvého", false, false],
      ["2026-03-31T16:00", 50, "Posledný utorok", false, false],
      ["2026-04-01T08:00", 30, "Denne do piatku", false, false],
      ["2026-04-02T08:00", 30, "Denne do piatku", false, false],
      ["2026-04-03T08:00", 30, "Denne do piatku", false, false],
      ["2026-04-28T16:00", 50, "Posledný utorok", false, false],
      ["2026-05-26T16:00", 50, "Posledný utorok", false, false],
      ["2026-05-31T09:00", 60, "Tridsiateho prvého", false, false],
      ["2026-06-15T10:00", 45, "Peter Malý – leto", false, false],
    ]);
    expect(reading.occurrences[1]!.location).toBe("Hlavná 1, Trnava");
  });

  it("reads a position in a monthly BYDAY, the fifth skipping months that have four", () => {
    const file = calendar(
      "UID:a\nSUMMARY:Druhý utorok\nDTSTART;TZID=Europe/Bratislava:20260310T090000\nDURATION:PT50M\nRRULE:FREQ=MONTHLY;BYDAY=2TU;COUNT=3",
      "UID:b\nSUMMARY:Piaty utorok\nDTSTART;TZID=Europe/Bratislava:20260331T090000\nDURATION:PT50M\nRRULE:FREQ=MONTHLY;BYDAY=5TU;COUNT=3",
    );
    const starts = (summary: string) => readIcs(file, NOW, ZONE).occurrences.filter((item) => item.summary === summary).map((item) => item.start);
    expect(starts("Druhý utorok")).toEqual(["2026-03-10T09:00", "2026-04-14T09:00", "2026-05-12T09:00"]);
    expect(starts("Piaty utorok")).toEqual(["2026-03-31T09:00", "2026-06-30T09:00", "2026-09-29T09:00"]);
  });

  it("stops a rule without an end a year ahead", () => {
    const file = calendar("UID:w\nSUMMARY:Navždy\nDTSTART:20260302T100000\nDURATION:PT50M\nRRULE:FREQ=WEEKLY");
    const starts = readIcs(file, NOW, ZONE).occurrences.map((item) => item.start);
    expect(starts.at(-1)! <= "2027-02-21T23:59").toBe(true);
    expect(starts.length).toBe(51);
    expect(readIcs(calendar("UID:x\nSUMMARY:Bez začiatku\nDURATION:PT50M", "UID:y\nDTSTART:20260302T100000"), NOW, ZONE).unreadable).toBe(1);
  });

  it.each([
    ["PT50M", 50],
    ["PT1H", 60],
    ["P1D", 1440],
    ["P1W", 10080],
    ["PT45M30S", 46],
    ["-PT15M", -15],
    ["P", null],
    ["PT", null],
    ["1H", null],
  ])("reads DURATION %s", (value, minutes) => {
    expect(durationMinutes(value)).toBe(minutes);
  });

  it("refuses an empty file, an oversized one and one with too many events, with a message", () => {
    expect(() => readIcs("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", NOW, ZONE)).toThrow("V súbore nie sú žiadne udalosti. Je to export kalendára (.ics)?");
    expect(() => readIcs("nie je to kalendár", NOW, ZONE)).toThrow("V súbore nie sú žiadne udalosti");
    const big = `BEGIN:VCALENDAR\r\nX-PAD:${"x".repeat(5 * 1024 * 1024)}\r\nEND:VCALENDAR\r\n`;
    expect(() => readIcs(big, NOW, ZONE)).toThrow("väčší ako 5 MB");
    const many = calendar(...Array.from({ length: 5001 }, (_, i) => `UID:${i}\nDTSTART:20260302T100000\nDURATION:PT50M`));
    expect(() => readIcs(many, NOW, ZONE)).toThrow("viac ako 5 000 udalostí");
  });
});
