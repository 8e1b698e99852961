// Slovak public holidays and the slots of a series planned around them.
import { describe, expect, it } from "vitest";
import { easterSunday, holidayName } from "../../../src/practice/calendar/holidays";
import { planSeries, ruleSlots } from "../../../src/practice/calendar/series-rule";

describe("holidays", () => {
  it.each([
    ["2026-05-08", null],
    ["2025-05-08", "Deň víťazstva nad fašizmom"],
    ["2027-05-08", "Deň víťazstva nad fašizmom"],
    ["2026-09-15", null],
    ["2025-09-15", "Sedembolestná Panna Mária"],
    ["2023-09-01", "Deň Ústavy SR"],
    ["2024-09-01", null],
    ["2024-11-17", "Deň boja za slobodu a demokraciu"],
    ["2025-11-17", null],
    ["2026-01-01", "Deň vzniku Slovenskej republiky"],
    ["2026-04-03", "Veľký piatok"],
    ["2026-04-06", "Veľkonočný pondelok"],
    ["2026-04-07", null],
  ])("%s is %s", (date, name) => {
    expect(holidayName(date)).toBe(name);
  });

  // Dates of Easter Sunday as python3-dateutil (easter.easter, Western) gives them.
  it.each([
    [2026, "2026-04-05"],
    [2027, "2027-03-28"],
    [2038, "2038-04-25"],
    [2019, "2019-04-21"],
    [2285, "2285-03-22"],
    [2943, "2943-04-14"],
    [1818, "1818-03-22"],
  ])("Easter Sunday %i is %s", (year, date) => {
    expect(easterSunday(year)).toBe(date);
  });
});

describe("series slots", () => {
  it("keeps the weekday position of a monthly series, the fifth meaning the last", () => {
    expect(ruleSlots("2026-03-31T16:00", "monthly", 3)).toEqual(["2026-03-31T16:00", "2026-04-28T16:00", "2026-05-26T16:00"]);
    expect(ruleSlots("2026-01-31T09:00", "monthly", 3)).toEqual(["2026-01-31T09:00", "2026-02-28T09:00", "2026-03-28T09:00"]);
    expect(ruleSlots("2026-03-10T09:00", "monthly", 3)).toEqual(["2026-03-10T09:00", "2026-04-14T09:00", "2026-05-12T09:00"]);
    expect(ruleSlots("2026-11-24T09:00", "monthly", 3)).toEqual(["2026-11-24T09:00", "2026-12-22T09:00", "2027-01-26T09:00"]);
    expect(ruleSlots("2026-03-23T10:00", "biweekly", 3)).toEqual(["2026-03-23T10:00", "2026-04-06T10:00", "2026-04-20T10:00"]);
  });

  it("skips Easter Monday in a weekly series and walks one slot more", () => {
    const plan = planSeries("2026-03-23T10:00", 50, { freq: "weekly", count: 5 }, [])!;
    expect(plan.ruleCount).toBe(6);
    expect(plan.kept).toEqual(["2026-03-23T10:00", "2026-03-30T10:00", "2026-04-13T10:00", "2026-04-20T10:00", "2026-04-27T10:00"]);
    expect(plan.slots[2]).toEqual({ start: "2026-04-06T10:00", skip: "holiday", reason: "Veľkonočný pondelok", kept: false });
  });

  it("names Good Friday and a collision, and keeps what the user includes", () => {
    const busy = [{ start: "2026-04-10T10:30", minutes: 50, label: "Eva K." }];
    const plan = planSeries("2026-03-27T10:00", 50, { freq: "weekly", count: 3, include: ["2026-04-03T10:00"] }, busy)!;
    expect(plan.slots.map((slot) => [slot.start.slice(0, 10), slot.skip, slot.reason, slot.kept])).toEqual([
      ["2026-03-27", null, "", true],
      ["2026-04-03", "holiday", "Veľký piatok", true],
      ["2026-04-10", "collision", "kolízia – Eva K.", false],
      ["2026-04-17", null, "", true],
    ]);
  });

  it("walks at most 120 slots and keeps at most 60 when planned until a day", () => {
    const weekly = planSeries("2026-01-05T10:00", 50, { freq: "weekly", until: "2030-01-01" }, [])!;
    expect(weekly.kept).toHaveLength(60);
    const blocked = [{ start: "2026-01-01T00:00", minutes: 5 * 366 * 1440, label: "" }];
    const colliding = planSeries("2026-01-05T10:00", 50, { freq: "weekly", until: "2030-01-01" }, blocked)!;
    expect(colliding.ruleCount).toBe(120);
    expect(colliding.kept).toHaveLength(0);
    expect(planSeries("2026-01-05T10:00", 50, { freq: "weekly", until: "2026-01-20" }, [])!.kept).toHaveLength(3);
    expect(planSeries("2026-01-05T10:00", 50, { freq: "weekly" }, [])!.kept).toHaveLength(10);
  });

  it("plans nothing for an invalid start or length", () => {
    expect(planSeries("2026-02-30T10:00", 50, { freq: "weekly" }, [])).toBeNull();
    expect(planSeries("2026-02-03T10:00", 0, { freq: "weekly" }, [])).toBeNull();
  });
});
