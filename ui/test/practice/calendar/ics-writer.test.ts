// Calendar files we write, judged by ical.js: the same occurrences as our
// planner, lines of at most 75 octets, and text that cannot break a line.
import ICAL from "ical.js";
import { describe, expect, it } from "vitest";
import { folded, icsText } from "../../../src/practice/calendar/ics-text";
import { writeCalendar, type IcsCalendar } from "../../../src/practice/calendar/ics-writer";
import type { AppointmentRow, SeriesRow } from "../../../src/practice/calendar/rows";
import { seriesEvents, type LocationOf } from "../../../src/practice/calendar/series-events";
import { planSeries, type Frequency } from "../../../src/practice/calendar/series-rule";
import { readIcs } from "../../../src/practice/calendar/ics-reader";
import { oracleStarts } from "./ics-oracle";

const NOW = new Date(Date.UTC(2026, 2, 1, 8, 0));
const place: LocationOf = (appointment) => appointment.place;

function seriesOf(freq: Frequency, first: string, count: number): SeriesRow {
  return { id: "S1", client_id: "C1", freq, first, count, minutes: 50, kind: "individual", place: "Hlavná 1", invite_seq: 0, created_at: "" };
}

function appointment(start: string, slot: string, status: AppointmentRow["status"] = "planned", minutes = 50): AppointmentRow {
  return {
    id: `A-${slot}`, client_id: "C1", partner_id: null, start, minutes, kind: "individual", place: "Hlavná 1", status, price_cents: 0,
    memo: "", created_at: "", series_id: "S1", series_at: slot, invite_seq: 0, room_id: null, center_appt: null, center_version: 0,
    workplace_id: null, online_url: "", confirmed_at: null, cancelled_by: "", cancel_late: 0,
  };
}

function fileOf(series: SeriesRow, appointments: AppointmentRow[], extra: Partial<IcsCalendar> = {}): string {
  return writeCalendar({ method: "PUBLISH", events: seriesEvents(series, appointments, { summary: "Termín – J. N." }, place), now: NOW, ...extra });
}

/** A series as createSeries stores it: the rule count walked and one appointment per kept slot. */
function plannedSeries(freq: Frequency, first: string, count: number) {
  const plan = planSeries(first, 50, { freq, count }, [])!;
  return { plan, series: seriesOf(freq, first, plan.ruleCount), appointments: plan.kept.map((start) => appointment(start, start)) };
}

describe("iCalendar files we write", () => {
  it("writes a weekly series over Easter as COUNT=6 with one EXDATE, read back by ical.js as planned", () => {
    const { plan, series, appointments } = plannedSeries("weekly", "2026-03-23T10:00", 5);
    const file = fileOf(series, appointments);
    expect(file).toContain("RRULE:FREQ=WEEKLY;COUNT=6\r\n");
    expect(file.match(/^EXDATE.*$/gm)).toEqual(["EXDATE;TZID=Europe/Bratislava:20260406T100000"]);
    expect(oracleStarts(file)).toEqual(plan.kept);
  });

  it("writes the last Tuesday as BYDAY=-1TU, which keeps months with four Tuesdays", () => {
    const { plan, series, appointments } = plannedSeries("monthly", "2026-03-31T16:00", 3);
    const file = fileOf(series, appointments);
    expect(file).toContain("RRULE:FREQ=MONTHLY;BYDAY=-1TU;COUNT=3\r\n");
    expect(plan.kept).toEqual(["2026-03-31T16:00", "2026-04-28T16:00", "2026-05-26T16:00"]);
    expect(oracleStarts(file)).toEqual(plan.kept);
  });

  it.each<[Frequency, string, number]>([
    ["biweekly", "2026-03-27T08:00", 6],
    ["monthly", "2026-03-10T09:00", 12],
    ["monthly", "2026-01-29T09:00", 7],
    ["weekly", "2026-12-21T09:00", 4],
  ])("agrees with ical.js on %s from %s (%i)", (freq, first, count) => {
    const { plan, series, appointments } = plannedSeries(freq, first, count);
    expect(oracleStarts(fileOf(series, appointments))).toEqual(plan.kept);
  });

  it("writes moved and cancelled appointments as overrides and excluded slots", () => {
    const { series, appointments } = plannedSeries("weekly", "2026-04-13T10:00", 4);
    appointments[1] = appointment("2026-04-21T15:00", "2026-04-20T10:00");
    appointments[2] = appointment("2026-04-27T10:00", "2026-04-27T10:00", "cancelled");
    const file = fileOf(series, appointments);
    expect(file).toContain("RECURRENCE-ID;TZID=Europe/Bratislava:20260420T100000\r\n");
    expect(oracleStarts(file)).toEqual(["2026-04-13T10:00", "2026-04-21T15:00", "2026-05-04T10:00"]);
    expect(readIcs(file, NOW, "Europe/Bratislava").occurrences.map((item) => item.start)).toEqual(oracleStarts(file));
  });

  it("cancels the master when no live appointment remains", () => {
    const { series, appointments } = plannedSeries("weekly", "2026-04-13T10:00", 2);
    const file = fileOf(series, appointments.map((item) => ({ ...item, status: "cancelled" as const })));
    expect(file).toMatch(/RRULE[^]*STATUS:CANCELLED/);
  });

  it("folds at 75 octets without splitting a character, and every line ends with CRLF", () => {
    const { series, appointments } = plannedSeries("weekly", "2026-04-13T10:00", 2);
    const summary = "Termín – Ľudmila Ďurišová-Šťastná, ťažké ľúbostné ťažkosti ".repeat(4);
    const file = writeCalendar({ method: "PUBLISH", events: seriesEvents(series, appointments, { summary }, place), now: NOW });
    expect(file.endsWith("END:VCALENDAR\r\n")).toBe(true);
    const lines = file.split("\r\n").slice(0, -1);
    for (const line of lines) {
      expect(new TextEncoder().encode(line).length).toBeLessThanOrEqual(75);
      expect(line).not.toContain("\uFFFD");
      expect(line).not.toMatch(/[\r\n]/);
    }
    const event = new ICAL.Component(ICAL.parse(file)).getFirstSubcomponent("vevent")!;
    expect(event.getFirstPropertyValue("summary")).toBe(summary);
  });

  it.each([
    ["a;b,c\\d", "a\\;b\\,c\\\\d"],
    ["riadok\r\nďalší\rtretí\nštvrtý", "riadok\\nďalší\\ntretí\\nštvrtý"],
    ["tab\tostane, zvonček\u0007 nie", "tab\tostane\\, zvonček nie"],
  ])("escapes %j", (text, written) => {
    expect(icsText(text)).toBe(written);
  });

  it("folds a line of two-octet characters at the character boundary", () => {
    const line = `SUMMARY:${"č".repeat(80)}`;
    const pieces = folded(line).split("\r\n");
    expect(pieces.map((piece) => new TextEncoder().encode(piece).length)).toEqual([74, 75, 21]);
    expect(pieces.map((piece, index) => (index === 0 ? piece : piece.slice(1))).join("")).toBe(line);
  });

  it.each([
    ["client@example.sk\r\nATTENDEE:mailto:evil@example.com", false],
    ["client@example.sk\nX", false],
    ["client@exa mple.sk", false],
    ["client@example.sk", true],
  ])("lets only a plain address reach ATTENDEE and ORGANIZER: %j", (address, written) => {
    const { series, appointments } = plannedSeries("weekly", "2026-04-13T10:00", 2);
    const file = fileOf(series, appointments, { method: "REQUEST", attendee: address, organizer: { name: 'Mgr. "Eva" Nová\r\nX', email: address } });
    expect(file.split("\r\n").filter((line) => line.startsWith("ATTENDEE")).length).toBe(written ? 1 : 0);
    expect(file.split("\r\n").filter((line) => line.startsWith("ORGANIZER")).length).toBe(written ? 1 : 0);
    expect(file).not.toContain("evil@");
    if (written) expect(file).toContain('ORGANIZER;CN="Mgr. Eva NováX":mailto:client@example.sk\r\n');
  });
});
