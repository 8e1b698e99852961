// Class names and the class one grade up, as schools write them.
import { describe, expect, it } from "vitest";
import { lastGrade, nextClass, parseClass } from "../../../src/practice/school/class-names";

describe("class names", () => {
  it.each([
    ["4.A", "5.A"],
    ["4. A", "5. A"],
    ["4A", "5A"],
    ["12.B", "13.B"],
    ["13.B", null],
    ["Ib", "IIb"],
    ["IVa", "Va"],
    ["iii.c", "iv.c"],
    ["XII", "XIII"],
    ["sexta", "septima"],
    ["Sexta A", "Septima A"],
    ["PRIMA", "SEKUNDA"],
    ["septima", "oktáva"],
    ["oktáva", null],
    ["1. ročník", "2. ročník"],
    ["2 roč.", "3 roč."],
    ["3. ročník B", "4. ročník B"],
    ["5.AB1", "6.AB1"],
  ])("%s moves up to %s", (name, next) => {
    expect(nextClass(name)).toBe(next);
  });

  it.each(["0.A", "14.A", "prípravka", "", "5.ABCD", "A4", "1.A.B"])("%j is not understood and stays", (name) => {
    expect(parseClass(name)).toBeNull();
    expect(nextClass(name)).toBeNull();
  });

  it.each([
    [{ name: "ZŠ Hlavná", last_grade: 0 }, 9],
    [{ name: "Gymnázium Pohronská", last_grade: 0 }, 4],
    [{ name: "Stredná odborná škola", last_grade: 0 }, 4],
    [{ name: "SOŠ elektrotechnická", last_grade: 0 }, 4],
    [{ name: "Spojená škola SOŠ", last_grade: 0 }, 4],
    [{ name: "ZŠ Sošovka", last_grade: 0 }, 9],
    [{ name: "Gymnázium", last_grade: 8 }, 8],
  ])("%j ends with grade %i", (school, grade) => {
    expect(lastGrade(school)).toBe(grade);
  });
});
