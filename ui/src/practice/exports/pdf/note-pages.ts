// A note as the practice's PDFs print it: each filled part under its label in
// bold, then the free text, under "Ďalšie poznámky" when parts came before it.
import type { NoteDocument } from "../../notes/note-document";
import type { PdfWriter } from "./pdf-writer";

export const MORE_NOTES = "Ďalšie poznámky";

export function writeNoteText(pdf: PdfWriter, text: string, document: NoteDocument | null): void {
  if (document === null) {
    pdf.paragraph(text);
    return;
  }
  for (const part of document.fields) {
    if (part.value.trim() === "") continue;
    pdf.paragraph(part.label, { size: 9.5, bold: true, after: 0 }).paragraph(part.value);
  }
  if (document.text.trim() === "") return;
  pdf.paragraph(MORE_NOTES, { size: 9.5, bold: true, after: 0 }).paragraph(document.text);
}

/** "sedenia", "stretnutia": the session noun in the genitive. */
export function sessionGenitive(session: string): string {
  return `${session.slice(0, -1)}a`;
}
