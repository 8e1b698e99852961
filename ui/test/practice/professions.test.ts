import { describe, expect, it } from "vitest";
import { isCoachingOnly, practiceRoles, roleOfProfession, type Mode, type Role } from "../../src/practice/professions";

describe("profession roles", () => {
  it.each<[Mode, string, Role]>([
    ["private", "psychológ", "psych"],
    ["private", "poradenský psychológ", "psych"],
    ["private", "Kouč", "coach"],
    ["private", "poradkyňa", "coach"],
    ["private", "kouč a psychoterapeut", "psych"],
    ["school", "školský logopéd", "logoped"],
    ["school", "liečebný pedagóg", "therapeutic"],
    ["school", "Školský špeciálny pedagóg", "special"],
    ["cpp", "sociálny pedagóg", "social"],
    ["cpp", "kouč", "psych"],
  ])("in %s mode reads the profession %j as %s", (mode, profession, role) => {
    expect(roleOfProfession(mode, profession)).toBe(role);
  });

  it.each<[Mode, string, string, Role[]]>([
    ["private", "", "psychológ", ["psych"]],
    ["private", "coach,special", "psychológ", ["special", "coach"]],
    ["school", "social,coach", "psychológ", ["social"]],
    ["school", "psych,logoped", "školský logopéd", ["logoped", "psych"]],
    ["cpp", "special,psych", "sociálny pedagóg", ["psych", "special"]],
    ["cpp", "coach", "logopéd", ["logoped"]],
  ])("in %s mode with disciplines %j and profession %j has the roles %j", (mode, disciplines, profession, roles) => {
    expect(practiceRoles(mode, disciplines, profession)).toEqual(roles);
  });

  it("calls a practice coaching-only when it is private and leaves psychology out", () => {
    expect(isCoachingOnly("private", ["coach"])).toBe(true);
    expect(isCoachingOnly("private", ["psych", "coach"])).toBe(false);
    expect(isCoachingOnly("school", ["special"])).toBe(false);
  });
});
