// The file an outline travels in between practices: JSON indented by two
// spaces with a line feed at the end.
import { FieldError } from "../errors";
import { outlineTexts, type OutlineDraft } from "./outline-check";
import type { Outline } from "./outline";
import { slug } from "../files/file-names";

const FORMAT = "talvoris-sablona";
const VERSION = 1;

export function outlineFileText(outline: Outline): string {
  const fields = outline.fields.map((field) => ({
    id: field.id,
    label: field.label,
    ...(field.hint === undefined ? {} : { hint: field.hint }),
    ...(field.required === true ? { required: true } : {}),
    ...(field.value === undefined ? {} : { value: field.value }),
  }));
  const file = { format: FORMAT, version: VERSION, template: { name: outline.name, kind: outline.kind, fields } };
  return `${JSON.stringify(file, null, 2)}\n`;
}

/** "sablona-" and the name without diacritics, lower case, other characters as "-". */
export function outlineFileName(name: string): string {
  const base = slug(name, 60);
  return `sablona-${base === "" ? "zapis" : base}.json`;
}

/** The outline a file holds, still to be checked like any outline the user saves. */
export function readOutlineFile(fileText: string): OutlineDraft {
  let parsed: unknown;
  try {
    parsed = JSON.parse(fileText.replace(/^\uFEFF/, ""));
  } catch {
    throw new FieldError("file", outlineTexts.notOutline);
  }
  const file = (typeof parsed === "object" && parsed !== null ? parsed : {}) as Record<string, unknown>;
  const template = file["template"];
  if (file["format"] !== FORMAT || typeof template !== "object" || template === null) {
    throw new FieldError("file", outlineTexts.notOutline);
  }
  if (file["version"] !== VERSION) throw new FieldError("file", outlineTexts.newer);
  const { name, kind, fields } = template as Record<string, unknown>;
  return { name, kind, fields };
}
