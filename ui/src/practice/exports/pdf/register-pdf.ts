// The register's tables as PDFs, to transcribe from paper. A table of many
// columns does not fit across A4, so each line becomes a small block: its
// head in bold, the other shown columns as rows under it, and the columns
// every line shares once on top.
import { SUMMARY_HEADER } from "../../register/summary-file";
import { TRANSCRIPTION_HEADER, type TranscriptionTable } from "../../register/transcription";
import { PdfWriter, type PdfFonts } from "./pdf-writer";

export const registerPdfTexts = {
  transcription: (period: string) => `Prepis do EvuPP – ${period}`,
  summary: (period: string) => `Súhrn výkonov – ${period}`,
  footer: "Dôverné – výkony centra",
};

interface LinesPdf {
  readonly title: string;
  readonly created: Date;
  readonly header: readonly string[];
  readonly lines: readonly (readonly (string | number)[])[];
  /** The columns joined into each line's head. */
  readonly head: readonly number[];
  /** The columns shown at all; the head's are not repeated as rows. */
  readonly shown: readonly number[];
  readonly constants?: readonly { column: string; value: string }[];
}

function linesPdf(fonts: PdfFonts, table: LinesPdf): Uint8Array {
  const pdf = new PdfWriter(fonts, { title: table.title, footer: registerPdfTexts.footer, created: table.created });
  pdf.heading(table.title, 16);
  for (const constant of table.constants ?? []) pdf.row(constant.column, constant.value);
  for (const line of table.lines) {
    pdf.rule().paragraph(table.head.map((index) => String(line[index])).join(" · "), { bold: true });
    for (const index of table.shown) if (!table.head.includes(index)) pdf.row(table.header[index]!, String(line[index]));
  }
  return pdf.finish();
}

export function transcriptionPdf(fonts: PdfFonts, table: TranscriptionTable, period: string, created: Date): Uint8Array {
  return linesPdf(fonts, {
    title: registerPdfTexts.transcription(period),
    created,
    header: TRANSCRIPTION_HEADER,
    lines: table.lines.map((line) => line.cells),
    head: [0, 2],
    shown: table.shown,
    constants: table.constants,
  });
}

export function summaryPdf(fonts: PdfFonts, lines: readonly (readonly (string | number)[])[], period: string, created: Date): Uint8Array {
  return linesPdf(fonts, {
    title: registerPdfTexts.summary(period),
    created,
    header: SUMMARY_HEADER,
    lines,
    head: [0, 1],
    shown: SUMMARY_HEADER.map((_, index) => index),
  });
}
