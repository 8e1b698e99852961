// What the calendar screens compute without a window: the days of a view,
// stepping through them, and lanes for sessions that overlap.
import { describe, expect, it } from "vitest";
import { lanes, stepped, viewDays, viewTitle } from "../../src/screens/calendar/calendar-view";

describe("calendar views", () => {
  it("shows a week from Monday and six weeks around a month", () => {
    expect(viewDays("week", "2026-12-13")).toEqual(["2026-12-07", "2026-12-08", "2026-12-09", "2026-12-10", "2026-12-11", "2026-12-12", "2026-12-13"]);
    const month = viewDays("month", "2026-02-15");
    expect([month[0], month.length, month.includes("2026-02-28")]).toEqual(["2026-01-26", 42, true]);
    expect(viewTitle("week", "2026-12-13")).toBe("7. 12. 2026 – 13. 12. 2026");
    expect(viewTitle("month", "2026-02-15")).toBe("február 2026");
    expect(viewTitle("day", "2026-12-13")).toBe("nedeľa 13. 12. 2026");
  });

  it.each([
    ["day", "2026-12-31", 1, "2027-01-01"],
    ["week", "2026-12-31", -1, "2026-12-24"],
    ["month", "2026-03-31", -1, "2026-02-28"],
    ["month", "2026-12-15", 1, "2027-01-15"],
  ] as const)("steps a %s from %s by %i to %s", (view, day, direction, next) => {
    expect(stepped(view, day, direction)).toBe(next);
  });

  it("puts overlapping sessions side by side and a later one back to full width", () => {
    const placed = lanes([
      { id: "a", start: "2026-12-14T10:00", minutes: 50 },
      { id: "b", start: "2026-12-14T10:30", minutes: 50 },
      { id: "c", start: "2026-12-14T10:50", minutes: 30 },
      { id: "d", start: "2026-12-14T12:00", minutes: 50 },
    ]);
    expect(placed.map((p) => [p.item.id, p.lane, p.lanes])).toEqual([
      ["a", 0, 2],
      ["b", 1, 2],
      ["c", 0, 2],
      ["d", 0, 1],
    ]);
  });
});
