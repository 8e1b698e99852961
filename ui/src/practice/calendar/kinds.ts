// The kinds of appointment each mode offers, with their labels.
import type { Mode, Role } from "../professions";
import { activityKinds, activityLabel } from "../school/kinds";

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

/** The school modes offer the individual activity kinds of the practice's roles. */
export function appointmentKinds(mode: Mode, roles: readonly Role[]): readonly AppointmentKind[] {
  return mode === "private" ? PRIVATE : activityKinds(roles);
}

/** The kind's label: its code when it has none, the school modes' "other activity" for a kind they do not know. */
export function kindLabel(mode: Mode, roles: readonly Role[], code: string): string {
  if (mode !== "private") return activityLabel(roles, code);
  const label = PRIVATE.find((kind) => kind.code === code)?.label ?? "";
  return label === "" ? code : label;
}
