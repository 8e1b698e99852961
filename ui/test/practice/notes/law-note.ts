// A session note along the law outline, with the parts given filled in.
import { noteText } from "../../../src/practice/notes/note-document";
import { builtinOutline } from "../../../src/practice/outlines/offer";

export function lawNote(values: Record<string, string>): string {
  const outline = builtinOutline("law")!;
  return noteText({
    template: outline.id,
    templateName: outline.name,
    fields: outline.fields.map((field) => ({
      id: field.id,
      label: field.label,
      value: values[field.id] ?? "",
      ...(field.required === true ? { required: true } : {}),
    })),
    text: "",
  });
}
