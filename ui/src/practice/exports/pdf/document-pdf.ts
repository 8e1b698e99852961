// A written document (a referral, a confirmation…) as a PDF: the practice's
// lines on top, then the document's blocks as its markup gives them.
import { PdfWriter, type PdfFonts, type TextRun } from "./pdf-writer";
import { practiceLines, type Practitioner } from "./practice-lines";
import { parseMarkup } from "../../documents/markup";

export type DocumentBlock =
  | { readonly kind: "heading"; readonly level: 1 | 2; readonly text: string }
  | { readonly kind: "paragraph"; readonly runs: readonly TextRun[] }
  | { readonly kind: "item"; readonly runs: readonly TextRun[] }
  /** Where the signer's line goes; without one it closes the document. */
  | { readonly kind: "signature" };

export interface DocumentPdfInput {
  readonly title: string;
  readonly footer: string;
  readonly practitioner: Practitioner;
  readonly blocks: readonly DocumentBlock[];
  /** The signer's name under a line for the signature; none leaves it out. */
  readonly signer?: string;
  readonly created: Date;
}

const HEADING_SIZES = { 1: 16, 2: 13 } as const;

export function documentPdf(fonts: PdfFonts, input: DocumentPdfInput): Uint8Array {
  const pdf = new PdfWriter(fonts, { title: input.title, footer: input.footer, created: input.created });
  for (const line of practiceLines(input.practitioner)) pdf.paragraph(line, { size: 9, grey: 0.4, after: 0 });
  pdf.space(12);
  const sign = (signer: string) => pdf.space(40).paragraph("_".repeat(30), { grey: 0.5, after: 0 }).paragraph(signer);
  for (const block of input.blocks) {
    if (block.kind === "heading") pdf.heading(block.text, HEADING_SIZES[block.level]);
    else if (block.kind === "item") pdf.item(block.runs);
    else if (block.kind === "signature") {
      if (input.signer !== undefined) sign(input.signer);
    } else pdf.paragraph(block.runs, { after: 6 });
  }
  if (input.signer !== undefined && !input.blocks.some((block) => block.kind === "signature")) sign(input.signer);
  return pdf.finish();
}

/** The blocks of a document's markup, as the HTML page reads them too. */
export function markupBlocks(text: string): DocumentBlock[] {
  return parseMarkup(text).map((block) => (block.kind === "heading" ? { kind: "heading", level: block.level, text: block.runs.map((run) => run.text).join("") } : block));
}
