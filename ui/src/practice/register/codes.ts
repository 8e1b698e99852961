// The activity codes of the register a counselling centre transcribes into
// the state's register of professional activities, with their flags:
// minutes required, reason required, meetings counted.

export type Relation = "direct" | "indirect" | "none";

export interface ActivityCode {
  readonly code: string;
  readonly label: string;
  readonly relation: Relation;
  readonly minutes: boolean;
  readonly reason: boolean;
  readonly counted: boolean;
}

const code = (code: string, label: string, relation: Relation, flags: string): ActivityCode => ({
  code,
  label,
  relation,
  minutes: flags.includes("M"),
  reason: flags.includes("R"),
  counted: flags.includes("C"),
});

export const ACTIVITY_CODES: readonly ActivityCode[] = [
  code("anamnesis", "Anamnéza", "direct", "MR"),
  code("catamnesis", "Katamnéza", "direct", "MR"),
  code("diagnostics", "Diagnostika", "direct", "MR"),
  code("counselling", "Poradenstvo", "direct", "MR"),
  code("therapy", "Terapia", "direct", "MR"),
  code("reeducation", "Rehabilitácia / reedukácia", "direct", "MR"),
  code("early", "Raná starostlivosť (0–7 r.)", "direct", "MR"),
  code("field", "Terénna práca", "direct", "MR"),
  code("parents", "Poradenstvo rodičom / zákonným zástupcom", "indirect", "M"),
  code("teachers", "Poradenstvo pedagogickým a odborným zamestnancom školy", "indirect", "M"),
  code("report", "Správa z diagnostického vyšetrenia", "indirect", ""),
  code("conciliar", "Odborné konzílium s väzbou na klienta", "indirect", "M"),
  code("written", "Iná písomná správa", "indirect", ""),
  code("depistage", "Depistáž", "none", "MC"),
  code("prevention", "Skupinová činnosť zameraná na prevenciu", "none", "MC"),
  code("programme", "Preventívny program", "none", "MC"),
  code("career", "Kariérové poradenstvo", "none", "M"),
  code("crisis", "Krízová intervencia", "none", "M"),
  code("methodical", "Odborno-metodická činnosť", "none", "M"),
  code("guidance", "Metodické usmerňovanie a riadenie", "none", "M"),
  code("development", "Profesijný rozvoj", "none", ""),
];

export const RELATION_HEADINGS: Readonly<Record<Relation, string>> = {
  direct: "Priame činnosti s klientom",
  indirect: "Nepriame činnosti s väzbou na klienta",
  none: "Činnosti bez väzby na klienta",
};

export const SUBKINDS = ["psychologické", "pedagogické", "špeciálnopedagogické", "liečebnopedagogické", "sociálnopedagogické", "logopedické"] as const;

export const FORM_LABELS = { individual: "individuálna", group: "skupinová" } as const;

export const PRESET_REASON = "Dieťa/žiak zo SZP alebo iný závažný dôvod znemožňujúci dieťaťu návštevu ZPP";

const BY_CODE = new Map(ACTIVITY_CODES.map((entry) => [entry.code, entry]));

export function activityCode(code: string): ActivityCode | null {
  return BY_CODE.get(code) ?? null;
}

export function activityLabel(code: string, subkind = ""): string {
  const entry = activityCode(code);
  if (entry === null) return "Neznámy druh výkonu";
  return code === "counselling" && subkind !== "" ? `Poradenstvo – ${subkind}` : entry.label;
}

// The sub-kind a practitioner's first role suggests.
const SUBKIND_OF_ROLE: Readonly<Record<string, string>> = {
  psych: "psychologické",
  special: "špeciálnopedagogické",
  logoped: "logopedické",
  therapeutic: "liečebnopedagogické",
  social: "sociálnopedagogické",
};

export function defaultSubkind(setting: string, roles: readonly string[]): string {
  if (setting !== "") return setting;
  const first = roles[0];
  return first === undefined ? "" : (SUBKIND_OF_ROLE[first] ?? "");
}

// Note outlines and appointment kinds that are not codes themselves.
const DERIVED: Readonly<Record<string, string>> = {
  anamnesis: "anamnesis",
  plan: "diagnostics",
  closing: "catamnesis",
  couple: "counselling",
  first: "anamnesis",
  "cpp-admission": "anamnesis",
  "cpp-diagnostics": "diagnostics",
  "cpp-diag-session": "diagnostics",
  "cpp-diag-conclusion": "diagnostics",
  "cpp-logo-diag": "diagnostics",
  "cpp-report": "report",
  "cpp-counselling-goal": "counselling",
  "cpp-counselling": "counselling",
  "cpp-counselling-eval": "counselling",
  "cpp-therapy-contract": "therapy",
  "cpp-therapy": "therapy",
  "cpp-therapy-end": "therapy",
  "cpp-reeducation": "reeducation",
  "cpp-reeducation-eval": "reeducation",
  "cpp-logo-plan": "reeducation",
  "cpp-logo-session": "reeducation",
  "cpp-logo-eval": "reeducation",
  "cpp-early-review": "early",
  "cpp-crisis": "crisis",
  "cpp-conciliar": "conciliar",
  "cpp-catamnesis": "catamnesis",
};

/** The register code of an appointment kind or a note outline. */
export function codeOfKind(kind: string): string {
  if (BY_CODE.has(kind)) return kind;
  return DERIVED[kind] ?? "counselling";
}

/** Meetings counted for codes that count them: 45-minute units, 30 for a pre-school child. */
export function meetings(code: string, minutes: number, kindergarten: boolean): number {
  if (activityCode(code)?.counted !== true || minutes <= 0) return 0;
  return Math.ceil(minutes / (kindergarten ? 30 : 45));
}
