// Practice modes and profession roles: which work the practice does decides
// its vocabulary, its outlines and which features it is offered.

export type Mode = "private" | "school" | "cpp";

export type Role = "psych" | "special" | "logoped" | "therapeutic" | "social" | "coach";

// The canonical order of each mode; the setting `disciplines` is stored in it.
const PRIVATE_ROLES: readonly Role[] = ["psych", "special", "logoped", "therapeutic", "social", "coach"];
const SCHOOL_ROLES: readonly Role[] = ["psych", "special", "logoped", "therapeutic", "social"];

/** The stored mode; a practice that has not chosen one yet works as a private practice. */
export function modeOf(stored: string): Mode {
  return stored === "school" || stored === "cpp" ? stored : "private";
}

export function rolesOfMode(mode: Mode): readonly Role[] {
  return mode === "private" ? PRIVATE_ROLES : SCHOOL_ROLES;
}

/** The roles named in a comma-separated list that the mode knows, in the mode's order. */
export function canonicalRoles(mode: Mode, list: string): Role[] {
  const named = new Set(list.split(",").map((role) => role.trim()));
  return rolesOfMode(mode).filter((role) => named.has(role));
}

// School modes: the first pattern found names the role; private practice only
// tells coaches from psychologists.
const SCHOOL_PROFESSIONS: readonly [RegExp, Role][] = [
  [/psycholog|psychoterap/, "psych"],
  [/logop/, "logoped"],
  [/liečebn/, "therapeutic"],
  [/špeciáln/, "special"],
  [/sociáln/, "social"],
];
const COACH = /kouč|coach|poradca|poradkyňa/;
const PSYCHOLOGIST = /psycholog|psychoterap/;

export function roleOfProfession(mode: Mode, profession: string): Role {
  const text = profession.toLocaleLowerCase("sk");
  if (mode === "private") return COACH.test(text) && !PSYCHOLOGIST.test(text) ? "coach" : "psych";
  return SCHOOL_PROFESSIONS.find(([pattern]) => pattern.test(text))?.[1] ?? "psych";
}

/** The practice's roles: the chosen disciplines, else the one the profession names. */
export function practiceRoles(mode: Mode, disciplines: string, profession: string): Role[] {
  const chosen = canonicalRoles(mode, disciplines);
  const named = roleOfProfession(mode, profession);
  if (chosen.length === 0) return [named];
  if (mode === "private" || !chosen.includes(named)) return chosen;
  return [named, ...chosen.filter((role) => role !== named)];
}

/** A private practice without psychology: coaching vocabulary, no psychologists' features. */
export function isCoachingOnly(mode: Mode, roles: readonly Role[]): boolean {
  return mode === "private" && !roles.includes("psych");
}
