// The fixed lists of the school modes, the school year and the gaps of a group activity.
import { describe, expect, it } from "vitest";
import { groupGaps, type GapFacts } from "../../../src/practice/school/group-gaps";
import { EMPTY_DETAIL } from "../../../src/practice/school/groups";
import { activityKinds, activityLabel, programmeLength, PROGRAMME_LABELS } from "../../../src/practice/school/kinds";
import { monthLabel, planMonths, requestPrefix, schoolYearOf } from "../../../src/practice/school/school-year";

describe("school lists", () => {
  it("offers the individual activity kinds of the roles as a union in role order", () => {
    expect(activityKinds(["psych"]).map((kind) => kind.code)).toEqual([
      "intake", "consultation", "parent", "teacher", "conciliar", "diagnostics", "depistage", "counselling", "crisis",
    ]);
    expect(activityKinds(["logoped", "special"]).map((kind) => kind.code)).toEqual([
      "intake", "diagnostics", "consultation", "parent", "teacher", "conciliar", "counselling", "logopedic", "reeducation", "depistage", "ivp", "crisis",
    ]);
    expect(activityLabel(["social"], "counselling")).toBe("Poradenstvo");
    expect(activityLabel(["psych"], "counselling")).toBe("Poradenstvo / intervencia");
    expect(activityLabel(["psych"], "divné")).toBe("Iná individuálna činnosť");
  });

  it.each([
    [3, 0, "krátkodobá (1–3 stretnutia)"],
    [0, 4, "strednodobá (4–7 stretnutí)"],
    [2, 8, "dlhodobá (8 a viac stretnutí)"],
  ])("a programme of %i held and %i planned meetings is %s", (held, planned, label) => {
    expect(PROGRAMME_LABELS[programmeLength(held, planned)]).toBe(label);
  });

  it("counts the school year from September and labels its months", () => {
    expect(requestPrefix(schoolYearOf("2026-08-31"))).toBe("25/26-");
    expect(requestPrefix(schoolYearOf("2026-09-01"))).toBe("26/27-");
    expect(requestPrefix(schoolYearOf("2099-12-01"))).toBe("99/00-");
    const months = planMonths(schoolYearOf("2027-03-01"));
    expect(months.slice(0, 4)).toEqual(["2026-main", "2026-year", "2026-09", "2026-10"]);
    expect(months.at(-1)).toBe("2027-08");
    expect(months.map(monthLabel).slice(0, 3)).toEqual(["Hlavné úlohy", "Celoročne", "september 2026"]);
  });
});

describe("gaps of a group activity", () => {
  const closedPrevention: GapFacts = {
    kind: "prevention",
    closed: true,
    planned: 0,
    detail: { ...EMPTY_DETAIL, goal: "Prevencia šikanovania" },
    meetingTexts: ["a", "b", "c", "d", "e"],
  };

  it.each([
    ["school", "psych", ["menný zoznam účastníkov", "vyhodnotenie s odporúčaniami", "konzultácia k ukončeniu programu"]],
    ["school", "social", ["menný zoznam účastníkov", "vyhodnotenie preventívnej aktivity"]],
    ["school", "therapeutic", ["vyhodnotenie preventívneho programu", "konzultácia k ukončeniu programu"]],
    ["school", "logoped", ["vyhodnotenie preventívnej aktivity"]],
    ["school", "special", []],
    ["cpp", "psych", ["program a časový harmonogram", "menný zoznam účastníkov", "vyhodnotenie a naplnenie cieľov", "záverečná správa"]],
  ] as const)("a closed prevention of 5 meetings without members in %s mode for %s lacks %j", (mode, role, missing) => {
    expect(groupGaps(closedPrevention, { mode, role })).toEqual(missing);
  });

  it("counts meetings without a record and judges a crisis only by its own items", () => {
    const crisis: GapFacts = { kind: "crisis", closed: true, planned: 0, detail: EMPTY_DETAIL, meetingTexts: ["", " ", "zápis"] };
    expect(groupGaps(crisis, { mode: "school", role: "psych" })).toEqual([
      "cieľ",
      "záznamy z 2 stretnutí",
      "sieťovanie – odporúčané kontakty",
      "kontrolné stretnutie s vyhodnotením",
    ]);
    expect(groupGaps({ ...crisis, closed: false, meetingTexts: [""] }, { mode: "school", role: "psych" })).toEqual([
      "cieľ",
      "záznam zo stretnutia",
      "sieťovanie – odporúčané kontakty",
    ]);
  });
});
