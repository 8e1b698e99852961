// Which outlines a practice is offered, and which one a new record starts with.
import type { Mode, Role } from "../professions";
import { COACHING_OUTLINES, PRIVATE_OUTLINES } from "./builtin-private";
import { CENTRE_OUTLINES, SCHOOL_OUTLINES } from "./builtin-school";
import type { Outline } from "./outline";

export const BUILTIN_OUTLINES: readonly Outline[] = [
  ...PRIVATE_OUTLINES,
  ...COACHING_OUTLINES,
  ...SCHOOL_OUTLINES,
  ...CENTRE_OUTLINES,
];

export function builtinOutline(id: string): Outline | undefined {
  return BUILTIN_OUTLINES.find((outline) => outline.id === id);
}

export interface OfferContext {
  readonly mode: Mode;
  readonly roles: readonly Role[];
  readonly coachingOnly: boolean;
}

const fitsRoles = (outline: Outline, roles: readonly Role[]) =>
  outline.roles.length === 0 || outline.roles.some((role) => roles.includes(role));

/** The built-in outlines of the practice's mode and roles, in their order. */
export function offeredBuiltins(context: OfferContext): Outline[] {
  if (context.mode === "cpp") return CENTRE_OUTLINES.filter((outline) => fitsRoles(outline, context.roles));
  if (context.mode === "school") return SCHOOL_OUTLINES.filter((outline) => fitsRoles(outline, context.roles));
  if (context.coachingOnly) {
    return [...COACHING_OUTLINES, ...PRIVATE_OUTLINES.filter((outline) => outline.id === "plan" || outline.id === "closing")];
  }
  return context.roles.includes("coach") ? [...PRIVATE_OUTLINES, ...COACHING_OUTLINES] : [...PRIVATE_OUTLINES];
}

const SCHOOL_DEFAULTS: Readonly<Record<Role, string>> = {
  psych: "sch-consultation",
  social: "sch-consultation",
  therapeutic: "sch-consultation",
  special: "ssp-consultation",
  logoped: "sl-session",
  coach: "sch-consultation",
};

const CENTRE_DEFAULTS: Readonly<Record<Role, string>> = {
  psych: "cpp-counselling",
  social: "cpp-counselling",
  special: "cpp-reeducation",
  logoped: "cpp-logo-session",
  therapeutic: "cpp-therapy",
  coach: "cpp-counselling",
};

/** The outline a session note starts with when the practice has not chosen one. */
export function modeDefaultNoteOutline(context: OfferContext): string {
  const first = context.roles[0] ?? "psych";
  if (context.mode === "school") return SCHOOL_DEFAULTS[first];
  if (context.mode === "cpp") return CENTRE_DEFAULTS[first];
  return context.coachingOnly ? "coach-session" : "law";
}

// Session-note outlines a picker shows before the practice chooses its own set.
const SHOWN_FIRST: Readonly<Record<Mode, Partial<Record<Role, readonly string[]>>>> = {
  private: { psych: ["law"] },
  school: {
    psych: ["sch-consultation", "sch-goal", "sch-session"],
    social: ["sch-consultation", "sch-goal", "sch-session", "sp-results"],
    therapeutic: ["sch-consultation", "sch-goal", "sch-session", "lp-results"],
    special: ["ssp-consultation", "ssp-goal", "ssp-reed-session"],
    logoped: ["sl-session", "sl-diag", "sl-eval"],
  },
  cpp: {
    psych: [
      "cpp-diagnostics",
      "cpp-diag-session",
      "cpp-diag-conclusion",
      "cpp-report",
      "cpp-counselling-goal",
      "cpp-counselling",
      "cpp-counselling-eval",
    ],
    social: ["cpp-counselling-goal", "cpp-counselling", "cpp-counselling-eval"],
    special: ["cpp-reeducation", "cpp-reeducation-eval", "cpp-report"],
    logoped: ["cpp-logo-diag", "cpp-logo-plan", "cpp-logo-session", "cpp-logo-eval"],
    therapeutic: ["cpp-therapy-contract", "cpp-therapy", "cpp-therapy-end"],
  },
};

/**
 * Whether a built-in session-note outline shows in the picker: the
 * practice's own choice (`templates_use`), else the set for its first role;
 * a practice that also coaches sees them all.
 */
export function shownInPicker(outline: Outline, context: OfferContext, chosen: Readonly<Record<string, boolean>>): boolean {
  if (!outline.builtin || outline.kind !== "note") return true;
  if (outline.id in chosen) return chosen[outline.id] === true;
  if (context.mode === "private" && context.roles.includes("coach")) return true;
  const first = context.roles[0] ?? "psych";
  return (SHOWN_FIRST[context.mode][first] ?? []).includes(outline.id);
}

/** The law the § 14 outline follows, named where the outline is offered. */
export const LAW_OUTLINE_LABEL = "Podľa zákona (§ 14 zákona č. 242/2025 Z. z.)";

/** An outline's name as the picker and the settings show it. */
export function outlineLabel(outline: { readonly id: string; readonly name: string }): string {
  return outline.id === "law" ? LAW_OUTLINE_LABEL : outline.name;
}
