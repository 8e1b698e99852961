// The kinds of appointment each mode offers, with their labels.
import type { Mode } from "../professions";

export interface AppointmentKind {
  readonly code: string;
  /** Empty for the plain individual session of a private practice. */
  readonly label: string;
}

const PRIVATE: readonly AppointmentKind[] = [
  { code: "individual", label: "" },
  { code: "first", label: "prvé stretnutie" },
  { code: "couple", label: "párové" },
  { code: "online", label: "online" },
];

const SCHOOL: readonly AppointmentKind[] = [
  { code: "intake", label: "Úvod do odbornej starostlivosti (vstupný rozhovor)" },
  { code: "consultation", label: "Konzultácia – žiak" },
  { code: "parent", label: "Konzultácia – zákonný zástupca" },
  { code: "teacher", label: "Konzultácia – pedagogický / odborný zamestnanec" },
  { code: "ivp", label: "Metodická konzultácia – IVP" },
  { code: "conciliar", label: "Konziliárna konzultácia / stretnutie (ŠPT, MDT)" },
  { code: "diagnostics", label: "Orientačná diagnostika" },
  { code: "depistage", label: "Depistáž (individuálna)" },
  { code: "counselling", label: "Poradenstvo / intervencia" },
  { code: "reeducation", label: "Reedukácia" },
  { code: "logopedic", label: "Logopedická intervencia" },
  { code: "crisis", label: "Krízová intervencia" },
];

export function appointmentKinds(mode: Mode): readonly AppointmentKind[] {
  return mode === "private" ? PRIVATE : SCHOOL;
}

/** The kind's label, its code when it has none. */
export function kindLabel(mode: Mode, code: string): string {
  const label = appointmentKinds(mode).find((kind) => kind.code === code)?.label ?? "";
  return label === "" ? code : label;
}
