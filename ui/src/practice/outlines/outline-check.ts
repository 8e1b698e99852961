// The checks an outline of the user passes when it is saved or imported.
import { FieldError } from "../errors";
import { templateFieldId } from "../ids";
import type { Clock } from "../ports";
import { NOTE_KINDS, type NoteKind } from "../vocabulary";
import { isLawField, LAW_FIELD_IDS, lawField, type OutlineField } from "./outline";

export const outlineTexts = {
  notOffered: "Túto osnovu nemožno ponúkať pri novom zápise.",
  name: "Osnova musí mať názov.",
  kind: "Neznámy druh záznamu v osnove.",
  noFields: "Osnova nemá žiadne časti.",
  label: "Každá časť osnovy musí mať nadpis.",
  tooMany: (max: number) => `Osnova môže mať najviac ${max} častí.`,
  builtinChange: "Šablónu dodanú s programom nemožno meniť – vytvorte si kópiu.",
  builtinDelete: "Šablónu dodanú s programom nemožno zmazať.",
  notOutline: "Súbor nie je osnova aplikácie Talvoris.",
  newer: "Osnova je z novšej verzie programu – najprv program aktualizujte.",
};

export const MAX_FIELDS = 30;
const NAME_LENGTH = 80;
const LABEL_LENGTH = 80;
const HINT_LENGTH = 200;
const VALUE_LENGTH = 500;

export interface OutlineDraft {
  readonly name: unknown;
  readonly kind: unknown;
  readonly fields: unknown;
}

export interface CheckedOutline {
  readonly name: string;
  readonly kind: NoteKind;
  readonly fields: OutlineField[];
}

const text = (value: unknown) => (typeof value === "string" ? value.trim() : "");
const cut = (value: string, length: number) => [...value].slice(0, length).join("");

/**
 * Checks an outline and puts its parts in order: ids that are missing,
 * malformed or repeated get new ones; a session-note outline of a private
 * psychological practice always has the five law parts, first when missing.
 */
export function checkOutline(draft: OutlineDraft, clock: Clock, lawApplies: boolean): CheckedOutline {
  const name = cut(text(draft.name), NAME_LENGTH);
  if (name === "") throw new FieldError("name", outlineTexts.name);
  if (typeof draft.kind !== "string" || !(NOTE_KINDS as readonly string[]).includes(draft.kind)) {
    throw new FieldError("kind", outlineTexts.kind);
  }
  const kind = draft.kind as NoteKind;
  if (!Array.isArray(draft.fields) || draft.fields.length === 0) throw new FieldError("fields", outlineTexts.noFields);
  const seen = new Set<string>();
  let fields = draft.fields.map((entry: unknown): OutlineField => {
    const part = (typeof entry === "object" && entry !== null ? entry : {}) as Record<string, unknown>;
    const label = cut(text(part["label"]), LABEL_LENGTH);
    if (label === "") throw new FieldError("fields", outlineTexts.label);
    let id = text(part["id"]);
    if (!/^[a-z0-9-]{1,40}$/.test(id) || seen.has(id)) id = templateFieldId(clock);
    seen.add(id);
    const hint = cut(text(part["hint"]), HINT_LENGTH);
    const value = typeof part["value"] === "string" ? cut(part["value"], VALUE_LENGTH) : "";
    return {
      id,
      label,
      ...(hint === "" ? {} : { hint }),
      ...(value === "" ? {} : { value }),
      ...(part["required"] === true ? { required: true } : {}),
    };
  });
  if (kind === "note" && lawApplies) fields = withLawFields(fields);
  if (fields.length > MAX_FIELDS) throw new FieldError("fields", outlineTexts.tooMany(MAX_FIELDS));
  return { name, kind, fields };
}

function withLawFields(fields: OutlineField[]): OutlineField[] {
  const present = fields.map((field) =>
    isLawField(field.id) ? { ...lawField(field.id as (typeof LAW_FIELD_IDS)[number]), ...presetOf(field) } : field,
  );
  const missing = LAW_FIELD_IDS.filter((id) => !fields.some((field) => field.id === id)).map((id) => lawField(id));
  return [...missing, ...present];
}

const presetOf = (field: OutlineField) => (field.value === undefined ? {} : { value: field.value });
