// Free times by a table of cases: working hours, holidays, breaks, blocks,
// windows kept for new clients and the client's preferences.
import { describe, expect, it } from "vitest";
import { freeSlotsAmong, preferencesFromText, withBreak, type Busy, type FreeTimeRequest } from "../../../src/practice/calendar/free-times";
import { DEFAULT_WEEK, type WorkSettings } from "../../../src/practice/calendar/work-settings";

// Monday 2026-03-30; Good Friday is 2026-04-03 and Easter Monday 2026-04-06.
const NOW = "2026-03-30T07:00";
const WORK: WorkSettings = { hours: DEFAULT_WEEK, reserved: [], breakMinutes: 10, workplaces: [] };
const TUESDAY_MORNING_FOR_NEW = { ...WORK, reserved: [{ day: 1, from: "08:00", to: "10:00" }] };

interface Case {
  readonly name: string;
  readonly request: FreeTimeRequest;
  readonly work?: WorkSettings;
  readonly busy?: readonly Busy[];
  readonly starts: readonly string[];
}

const CASES: readonly Case[] = [
  { name: "the first start of each working day", request: { minutes: 50 }, starts: ["2026-03-30T08:00", "2026-03-31T08:00", "2026-04-01T08:00"] },
  {
    name: "holidays and the weekend are skipped",
    request: { minutes: 50, count: 3, after: "2026-04-02T15:00" },
    starts: ["2026-04-07T08:00", "2026-04-08T08:00", "2026-04-09T08:00"],
  },
  {
    name: "a session ending at the day's end fits, one past it does not",
    request: { minutes: 60, count: 3, after: "2026-03-30T13:30", horizonDays: 1 },
    starts: ["2026-03-30T13:30", "2026-03-30T14:00"],
  },
  {
    name: "the break around a session keeps the next half hour free",
    request: { minutes: 50, count: 2, horizonDays: 1 },
    busy: [withBreak({ start: "2026-03-30T08:00", minutes: 50 }, 10)],
    starts: ["2026-03-30T09:00", "2026-03-30T09:30"],
  },
  {
    name: "a block takes its time",
    request: { minutes: 50, count: 1, horizonDays: 1 },
    busy: [{ start: "2026-03-30T08:00", minutes: 180 }],
    starts: ["2026-03-30T11:00"],
  },
  {
    name: "a returning client never gets a reserved window",
    request: { minutes: 50, count: 1, after: "2026-03-31T07:00", horizonDays: 1 },
    work: TUESDAY_MORNING_FOR_NEW,
    starts: ["2026-03-31T10:00"],
  },
  {
    name: "a new client gets the reserved window first",
    request: { minutes: 50, count: 2, newClient: true, horizonDays: 5 },
    work: TUESDAY_MORNING_FOR_NEW,
    starts: ["2026-03-31T08:00", "2026-03-30T08:00"],
  },
  {
    name: "preferred weekdays and an earliest time rank first",
    request: { minutes: 50, count: 2, horizonDays: 5, preferences: { days: [2], from: "13:00" } },
    starts: ["2026-04-01T13:00", "2026-03-30T08:00"],
  },
  {
    name: "preferred windows of a weekday (Monday = 1)",
    request: { minutes: 50, count: 1, preferences: { times: [{ day: 4, from: "10:00", to: "12:00" }] } },
    starts: ["2026-04-02T10:00"],
  },
  {
    name: "too few best times are filled with other times of the same days",
    request: { minutes: 50, count: 3, horizonDays: 1 },
    starts: ["2026-03-30T08:00", "2026-03-30T08:30", "2026-03-30T09:00"],
  },
];

describe("free times", () => {
  it.each(CASES)("$name", ({ request, work, busy, starts }) => {
    expect(freeSlotsAmong(request, work ?? WORK, busy ?? [], NOW).map((slot) => slot.start)).toEqual(starts);
  });

  it("marks reserved and preferred times", () => {
    const [slot] = freeSlotsAmong({ minutes: 50, count: 1, newClient: true, preferences: { days: [1] } }, TUESDAY_MORNING_FOR_NEW, [], NOW);
    expect(slot).toEqual({ start: "2026-03-31T08:00", reserved: true, preferred: true, rank: 0 });
  });

  it.each([
    ["Po, St po 16:00", { days: [0, 2], from: "16:00" }],
    ["popoludní", { from: "12:00" }],
    ["dopoludnia, Št", { days: [3], to: "12:00" }],
    ["hocikedy", {}],
  ])("reads preferences from %j", (text, preferences) => {
    expect(preferencesFromText(text)).toEqual(preferences);
  });
});
