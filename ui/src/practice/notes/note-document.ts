// The text of a note: free text, or a note written along an outline, kept as
// a compact JSON document of its parts and the free text after them.
import type { Role } from "../professions";
import { LAW_FIELD_IDS } from "../outlines/outline";

const FORMAT = "talvoris-zapis";

export interface NotePart {
  readonly id: string;
  readonly label: string;
  readonly value: string;
  readonly required?: boolean;
}

export interface NoteDocument {
  readonly template: string;
  readonly templateName: string;
  readonly fields: readonly NotePart[];
  readonly text: string;
  /** false: the session was no psychotherapy, which lifts the law parts' requirement. */
  readonly psychotherapy?: boolean;
  readonly discipline?: Exclude<Role, "coach">;
}

/** The stored text of a document; one without parts and outline is its free text. */
export function noteText(document: NoteDocument): string {
  if (document.fields.length === 0 && document.template === "") return document.text;
  return JSON.stringify({
    format: FORMAT,
    v: 1,
    template: document.template,
    templateName: document.templateName,
    fields: document.fields.map((part) => ({
      id: part.id,
      label: part.label,
      value: part.value,
      ...(part.required === true ? { required: true } : {}),
    })),
    text: document.text,
    ...(document.psychotherapy === undefined ? {} : { psychotherapy: document.psychotherapy }),
    ...(document.discipline === undefined ? {} : { discipline: document.discipline }),
  });
}

const text = (value: unknown) => (typeof value === "string" ? value : "");

/** The document a stored text holds, or null when it is free text. */
export function noteDocument(stored: string): NoteDocument | null {
  if (!/^\{\s*"format"\s*:\s*"talvoris-zapis"/.test(stored)) return null;
  let parsed: Record<string, unknown>;
  try {
    parsed = JSON.parse(stored) as Record<string, unknown>;
  } catch {
    return null;
  }
  if (!Array.isArray(parsed["fields"])) return null;
  const fields = parsed["fields"].map((entry: unknown): NotePart => {
    const part = (typeof entry === "object" && entry !== null ? entry : {}) as Record<string, unknown>;
    const base = { id: text(part["id"]), label: text(part["label"]), value: text(part["value"]) };
    return part["required"] === true ? { ...base, required: true } : base;
  });
  const psychotherapy = parsed["psychotherapy"];
  const discipline = parsed["discipline"];
  return {
    template: text(parsed["template"]),
    templateName: text(parsed["templateName"]),
    fields,
    text: text(parsed["text"]),
    ...(typeof psychotherapy === "boolean" ? { psychotherapy } : {}),
    ...(typeof discipline === "string" && ["psych", "special", "social", "logoped", "therapeutic"].includes(discipline)
      ? { discipline: discipline as NoteDocument["discipline"] & string }
      : {}),
  };
}

/** Whether the part must be filled in this note: law parts not when the session was no psychotherapy. */
export function isRequired(part: NotePart, document: NoteDocument): boolean {
  if (part.required !== true) return false;
  return !(document.psychotherapy === false && (LAW_FIELD_IDS as readonly string[]).includes(part.id));
}

/** The note as plain text: each filled part as its label and value, then the free text. */
export function plainText(stored: string): string {
  const document = noteDocument(stored);
  if (document === null) return stored;
  const blocks = document.fields.filter((part) => part.value.trim() !== "").map((part) => `${part.label}:\n${part.value}`);
  if (document.text.trim() !== "") blocks.push(document.text);
  return blocks.join("\n\n");
}

/** One line of the note: the filled parts but the kind of activity, and the free text. */
export function summaryLine(stored: string): string {
  const document = noteDocument(stored);
  if (document === null) return stored.replace(/\s+/g, " ").trim();
  const pieces = document.fields
    .filter((part) => part.id !== "activity" && part.value.trim() !== "")
    .map((part) => `${part.label}: ${part.value}`);
  if (document.text.trim() !== "") pieces.push(document.text);
  return pieces.join(" · ").replace(/\s+/g, " ").trim();
}
