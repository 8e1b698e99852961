// Note outlines: named lists of parts that a note is written along, built in
// or the user's own. The five law parts of a psychological session record
// are shared by the private outlines of kind `note`.
import type { Role } from "../professions";
import type { NoteKind } from "../vocabulary";

export interface OutlineField {
  readonly id: string;
  readonly label: string;
  readonly hint?: string;
  /** Text the part starts with in a new note. */
  readonly value?: string;
  readonly required?: boolean;
  /** One of the five parts the law asks of a psychological session record. */
  readonly law?: boolean;
}

export interface Outline {
  readonly id: string;
  readonly name: string;
  readonly kind: NoteKind;
  /** Profession roles the outline is for; none means every role. */
  readonly roles: readonly Role[];
  readonly fields: readonly OutlineField[];
  readonly builtin: boolean;
}

export const LAW_FIELD_IDS = ["activity", "content", "goals", "interventions", "analysis"] as const;

const LAW_LABELS: Readonly<Record<(typeof LAW_FIELD_IDS)[number], string>> = {
  activity: "Druh psychologickej činnosti",
  content: "Obsah sedenia",
  goals: "Ciele sedenia",
  interventions: "Použité metódy a intervencie",
  analysis: "Priebežná analýza",
};

export function isLawField(id: string): boolean {
  return (LAW_FIELD_IDS as readonly string[]).includes(id);
}

export function lawField(id: (typeof LAW_FIELD_IDS)[number], activity?: string): OutlineField {
  const preset = id === "activity" && activity !== undefined ? { value: activity } : {};
  return { id, label: LAW_LABELS[id], required: true, law: true, ...preset };
}

/** The five law parts, the kind of psychological activity preset. */
export function lawFields(activity: string): OutlineField[] {
  return LAW_FIELD_IDS.map((id) => lawField(id, activity));
}
