// The extract of a client's documentation as a PDF: who it is for and what
// it covers, then every chosen note with its parts and, when asked for, the
// wording each correction replaced.
import { counted } from "../../../core/plural";
import { displayName } from "../../clients/guardian-input";
import type { Extract, ExtractNote } from "../../records/extract";
import { slovakDate } from "../../records/record-dates";
import { capitalised, type Vocabulary } from "../../vocabulary";
import { PdfWriter, type PdfFonts } from "./pdf-writer";
import { sessionGenitive, writeNoteText } from "./note-pages";
import { practiceLines, type Practitioner, type Wording } from "./practice-lines";
import { withoutDiacritics } from "../../../core/diacritics";

export const extractPdfTexts = {
  title: (name: string) => `Výpis – ${name}`,
  footer: {
    private: "Dôverné – výpis z dokumentácie (§ 15 zák. 242/2025 Z. z.)",
    school: "Dôverné – výpis z dokumentácie",
    coaching: "Dôverné – výpis zo záznamov",
  },
  heading: {
    private: "Výpis z dokumentácie",
    school: "Výpis z dokumentácie o poskytovaní odbornej starostlivosti",
    coaching: "Výpis zo záznamov",
  },
  closing: {
    private:
      "Dôverné – obsahuje údaje o zdraví. Výpis vyhotovil psychológ na základe vlastného rozhodnutia o rozsahu (§ 15 zákona č. 242/2025 Z. z.).",
    school: "Dôverné. Výpis vyhotovil odborný zamestnanec na základe vlastného rozhodnutia o rozsahu.",
    coaching: "Dôverné. Výpis vyhotovil poskytovateľ na základe vlastného rozhodnutia o rozsahu.",
  },
  issued: (date: string) => `vydaný ${date}`,
  born: (date: string) => `, nar. ${date}`,
  guardian: "Zákonný zástupca",
  recipient: "Vydané komu",
  purpose: "Účel",
  scope: "Rozsah",
  records: ["záznam", "záznamy", "záznamov"] as const,
  joint: (sessionGenitive: string) => `Spoločný zápis z párového ${sessionGenitive}`,
  earlier: (version: number, saved: string, replaced: string, reason: string) =>
    `Predchádzajúce znenie ${version} (${saved} – ${replaced}${reason === "" ? "" : `, dôvod opravy: ${reason}`})`,
  emptyVersion: "(prázdne znenie)",
  signature: "podpis",
  what: {
    private: (genitive: string) => `výpis z dokumentácie ${genitive} (údaje o zdraví)`,
    school: (genitive: string) => `výpis z dokumentácie ${genitive}`,
    coaching: (genitive: string) => `výpis zo záznamov ${genitive}`,
  },
  hint: (dative: string) => `${dative} pošlite výpis radšej šifrovaným odkazom (tlačidlo vyššie) alebo ho vytlačte.`,
};

/** How the extract is offered for saving: "vypis-" + last name without diacritics + "-" + today + ".pdf". */
export function extractExport(extract: Extract, words: Vocabulary, wording: Wording, today: string) {
  const lastName = withoutDiacritics(extract.client.last_name);
  return {
    name: `vypis-${lastName}-${today}.pdf`,
    what: extractPdfTexts.what[wording](words.one.gen),
    hint: extractPdfTexts.hint(capitalised(words.one.dat)),
  };
}

export interface ExtractPdfInput {
  readonly extract: Extract;
  readonly words: Vocabulary;
  readonly wording: Wording;
  readonly practitioner: Practitioner;
  /** The guardian who asked for the extract, by name; null when nobody did. */
  readonly guardian: string | null;
  readonly created: Date;
}

export function extractPdf(fonts: PdfFonts, input: ExtractPdfInput): Uint8Array {
  const { extract, words, wording } = input;
  const name = `${extract.client.first_name} ${extract.client.last_name}`.trim();
  const pdf = new PdfWriter(fonts, { title: extractPdfTexts.title(name), footer: extractPdfTexts.footer[wording], created: input.created });
  for (const line of practiceLines(input.practitioner)) pdf.paragraph(line, { size: 9, grey: 0.4, after: 0 });
  pdf.heading(extractPdfTexts.heading[wording], 16);
  pdf.paragraph(extractPdfTexts.issued(slovakDate(extract.issuedOn)), { after: 8 });
  const born = extract.client.birth_date === null ? "" : extractPdfTexts.born(slovakDate(extract.client.birth_date));
  pdf.row(capitalised(words.one.nom), name + born);
  if (input.guardian !== null) pdf.row(extractPdfTexts.guardian, input.guardian);
  pdf.row(extractPdfTexts.recipient, extract.recipient);
  if (extract.purpose !== "") pdf.row(extractPdfTexts.purpose, extract.purpose);
  pdf.row(extractPdfTexts.scope, scope(extract.notes));
  for (const note of extract.notes) writeNote(pdf, note, words);
  pdf.space(36).paragraph(displayName(input.practitioner), { after: 0 }).paragraph(extractPdfTexts.signature, { size: 9, grey: 0.4, after: 16 });
  pdf.paragraph([{ text: extractPdfTexts.closing[wording], italic: true }], { size: 9 });
  return pdf.finish();
}

function scope(notes: readonly ExtractNote[]): string {
  const count = counted(notes.length, extractPdfTexts.records);
  if (notes.length === 0) return count;
  return `${count}, ${slovakDate(notes[0]!.date)} – ${slovakDate(notes[notes.length - 1]!.date)}`;
}

function writeNote(pdf: PdfWriter, note: ExtractNote, words: Vocabulary): void {
  pdf.rule().heading(`${words.kindTitles[note.kind]} · ${slovakDate(note.date)}`, 12);
  if (note.joint_id !== null) pdf.paragraph([{ text: extractPdfTexts.joint(sessionGenitive(words.session)), italic: true }], { size: 9.5 });
  writeNoteText(pdf, note.text, note.document);
  for (const version of note.history) {
    const saved = slovakDate(version.saved_at.slice(0, 10));
    const replaced = slovakDate(version.replaced_at.slice(0, 10));
    pdf.paragraph(extractPdfTexts.earlier(version.version, saved, replaced, version.reason.trim()), { size: 9.5, bold: true, grey: 0.35 });
    pdf.paragraph(version.text.trim() === "" ? extractPdfTexts.emptyVersion : version.text, { grey: 0.25 });
  }
}
