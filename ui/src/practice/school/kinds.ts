// The school modes' fixed lists: problem areas of a pupil, individual
// activity kinds per profession role, group activity kinds, who asks in the
// request book, and the length of a group programme.
import type { Mode, Role } from "../professions";

export interface Labelled {
  readonly code: string;
  readonly label: string;
}

export const PROBLEM_AREA_LABELS: Readonly<Record<string, string>> = {
  learning: "Učenie a poruchy učenia",
  behaviour: "Správanie",
  emotions: "Emócie a prežívanie",
  relations: "Vzťahy so spolužiakmi, šikanovanie",
  family: "Rodina",
  career: "Profesijná orientácia",
  other: "Iné",
};

export const NO_AREA = "Neuvedená oblasť";

export function areaLabel(area: string): string {
  return PROBLEM_AREA_LABELS[area] ?? NO_AREA;
}

const ACTIVITY_LABELS: Readonly<Record<string, string>> = {
  intake: "Úvod do odbornej starostlivosti (vstupný rozhovor)",
  consultation: "Konzultácia – žiak",
  parent: "Konzultácia – zákonný zástupca",
  teacher: "Konzultácia – pedagogický / odborný zamestnanec",
  conciliar: "Konziliárna konzultácia / stretnutie (ŠPT, MDT)",
  diagnostics: "Orientačná diagnostika",
  depistage: "Depistáž (individuálna)",
  counselling: "Poradenstvo / intervencia",
  crisis: "Krízová intervencia",
  ivp: "Metodická konzultácia – IVP",
  reeducation: "Reedukácia",
  logopedic: "Logopedická intervencia",
};

// The social pedagogue and the speech therapist offer counselling under the shorter name.
const PLAIN_COUNSELLING = "Poradenstvo";

const KINDS_OF_ROLE: Readonly<Record<Exclude<Role, "coach">, readonly string[]>> = {
  psych: ["intake", "consultation", "parent", "teacher", "conciliar", "diagnostics", "depistage", "counselling", "crisis"],
  special: ["intake", "diagnostics", "depistage", "consultation", "parent", "teacher", "ivp", "conciliar", "counselling", "reeducation", "crisis"],
  social: ["intake", "diagnostics", "consultation", "parent", "teacher", "conciliar", "counselling", "crisis"],
  logoped: ["intake", "diagnostics", "consultation", "parent", "teacher", "conciliar", "counselling", "logopedic", "reeducation"],
  therapeutic: ["intake", "diagnostics", "consultation", "parent", "teacher", "conciliar", "counselling", "reeducation", "crisis"],
};

export const OTHER_ACTIVITY = "Iná individuálna činnosť";

/** Kinds of work with adults (parents, teachers, the support team), not with the pupil. */
export const ADULT_ACTIVITIES: ReadonlySet<string> = new Set(["parent", "teacher", "conciliar", "ivp"]);

/** The individual activity kinds of the practice's roles: the union in role order, without repeats. */
export function activityKinds(roles: readonly Role[]): Labelled[] {
  const schoolRoles = roles.filter((role): role is Exclude<Role, "coach"> => role !== "coach");
  const first = schoolRoles[0] ?? "psych";
  const plainCounselling = first === "social" || first === "logoped";
  const codes = new Set((schoolRoles.length === 0 ? ["psych" as const] : schoolRoles).flatMap((role) => KINDS_OF_ROLE[role]));
  return [...codes].map((code) => ({
    code,
    label: code === "counselling" && plainCounselling ? PLAIN_COUNSELLING : ACTIVITY_LABELS[code]!,
  }));
}

export function activityLabel(roles: readonly Role[], code: string): string {
  return activityKinds(roles).find((kind) => kind.code === code)?.label ?? ACTIVITY_LABELS[code] ?? OTHER_ACTIVITY;
}

export const GROUP_KINDS: readonly Labelled[] = [
  { code: "prevention", label: "Preventívna činnosť" },
  { code: "depistage", label: "Depistáž, skupinová diagnostika" },
  { code: "intervention", label: "Skupinová intervencia" },
  { code: "crisis", label: "Skupinová krízová intervencia" },
  { code: "other", label: "Iná skupinová činnosť (napr. pozorovanie triedy)" },
];

export function groupKindLabel(code: string): string {
  return GROUP_KINDS.find((kind) => kind.code === code)?.label ?? "Skupinová činnosť";
}

const SCHOOL_REQUESTERS: readonly Labelled[] = [
  { code: "parent", label: "zákonný zástupca" },
  { code: "teacher", label: "pedagogický alebo odborný zamestnanec školy" },
  { code: "pupil", label: "žiak" },
  { code: "other", label: "iný (CPP, MDT, z vlastného podnetu)" },
];

const CENTRE_REQUESTERS: readonly Labelled[] = [
  { code: "parent", label: "zákonný zástupca, zástupca zariadenia alebo poručník" },
  { code: "teacher", label: "škola (riaditeľ, pedagogický alebo odborný zamestnanec)" },
  { code: "pupil", label: "plnoleté dieťa" },
  { code: "other", label: "iný (rozhodnutie súdu, OSPOD a kuratela, vlastný podnet)" },
];

export function requesterKinds(mode: Mode): readonly Labelled[] {
  return mode === "cpp" ? CENTRE_REQUESTERS : SCHOOL_REQUESTERS;
}

export function requesterLabel(mode: Mode, code: string): string {
  return requesterKinds(mode).find((kind) => kind.code === code)?.label ?? "";
}

export const REQUEST_KINDS: readonly Labelled[] = [
  { code: "care", label: "o odbornú starostlivosť o dieťa" },
  { code: "prevention", label: "o preventívnu aktivitu" },
];

export type ProgrammeLength = "short" | "medium" | "long";

export const PROGRAMME_LABELS: Readonly<Record<ProgrammeLength, string>> = {
  short: "krátkodobá (1–3 stretnutia)",
  medium: "strednodobá (4–7 stretnutí)",
  long: "dlhodobá (8 a viac stretnutí)",
};

/** A programme's length by the larger of the meetings held and planned. */
export function programmeLength(held: number, planned: number): ProgrammeLength {
  const meetings = Math.max(held, planned);
  if (meetings >= 8) return "long";
  return meetings >= 4 ? "medium" : "short";
}
