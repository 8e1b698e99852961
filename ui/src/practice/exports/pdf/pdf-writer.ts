// Our own PDF writer: A4 pages filled from the top with headings, wrapped
// paragraphs, label–value rows, rules and QR squares; every page gets the
// footer and its number. The two fonts are embedded whole.
import { embedFont, hex4 } from "./pdf-fonts";
import { PdfObjects } from "./pdf-objects";
import { pdfDate, pdfString } from "./pdf-strings";
import { textWidth, wrapRuns, type Line, type PdfFonts, type TextRun } from "./text-lines";

export type { PdfFonts, TextRun } from "./text-lines";

export const PAGE = { width: 595.28, height: 841.89, left: 56, right: 56, top: 60, bottom: 64 } as const;
export const TEXT_SIZE = 10.5;
const LINE_HEIGHT = 1.38;
const ROW_INDENT = 150;
const FOOTER = { size: 8, grey: 0.4, baseline: 36 } as const;
// A heading moves to the next page unless this much of what follows fits under it.
const KEEP_WITH_HEADING = 40;
// Slant of text drawn as italic.
const SLANT = 0.2;

export interface PdfSetup {
  readonly title: string;
  readonly footer: string;
  readonly created: Date;
  /** Default sk-SK. */
  readonly lang?: string;
}

export interface TextStyle {
  readonly size?: number;
  readonly bold?: boolean;
  /** 0 black … 1 white. */
  readonly grey?: number;
  readonly indent?: number;
  /** Space under the paragraph, in points. */
  readonly after?: number;
}

/** A QR code's modules: `size` × `size`, row by row, truthy for dark (as the qrcode package gives them). */
export interface QrModules {
  readonly size: number;
  readonly data: ArrayLike<number | boolean>;
}

const CONTENT_WIDTH = PAGE.width - PAGE.left - PAGE.right;
const CONTENT_BOTTOM = PAGE.height - PAGE.bottom;

export class PdfWriter {
  private readonly pages: string[][] = [];
  /** Distance from the top edge of the page to where the next thing goes. */
  private cursor: number = PAGE.top;

  constructor(
    private readonly fonts: PdfFonts,
    private readonly setup: PdfSetup,
  ) {
    this.newPage();
  }

  /** Bold text that stays on one page with the start of what follows it. */
  heading(text: string, size = 14): this {
    const lines = wrapRuns([{ text, bold: true }], this.fonts, (CONTENT_WIDTH * 1000) / size);
    const height = lines.length * size * LINE_HEIGHT;
    if (this.cursor > PAGE.top) this.cursor += size * 0.5;
    if (this.cursor + height + KEEP_WITH_HEADING > CONTENT_BOTTOM) this.newPage();
    this.drawLines(lines, size, 0, PAGE.left);
    this.cursor += 2;
    return this;
  }

  paragraph(text: string | readonly TextRun[], style: TextStyle = {}): this {
    const size = style.size ?? TEXT_SIZE;
    const indent = style.indent ?? 0;
    const runs = typeof text === "string" ? [{ text, bold: style.bold === true }] : text;
    const lines = wrapRuns(runs, this.fonts, ((CONTENT_WIDTH - indent) * 1000) / size);
    this.drawLines(lines, size, style.grey ?? 0, PAGE.left + indent);
    this.cursor += style.after ?? 3;
    return this;
  }

  /** A list item: a bullet and the text indented beside it. */
  item(text: string | readonly TextRun[]): this {
    const size = TEXT_SIZE;
    const height = size * LINE_HEIGHT;
    if (this.cursor + height > CONTENT_BOTTOM) this.newPage();
    this.drawLine(wrapRuns([{ text: "•" }], this.fonts, Infinity)[0]!, size, 0, PAGE.left + 6);
    return this.paragraph(text, { indent: 18, after: 1 });
  }

  /** A label (10 pt, grey) and its value, indented 150 pt. */
  row(label: string, value: string): this {
    const labelSize = 10;
    const labelLines = wrapRuns([{ text: label }], this.fonts, ((ROW_INDENT - 8) * 1000) / labelSize);
    const valueLines = wrapRuns([{ text: value }], this.fonts, ((CONTENT_WIDTH - ROW_INDENT) * 1000) / TEXT_SIZE);
    const height = TEXT_SIZE * LINE_HEIGHT;
    for (let index = 0; index < Math.max(labelLines.length, valueLines.length); index++) {
      if (this.cursor + height > CONTENT_BOTTOM) this.newPage();
      const label = labelLines[index];
      const line = valueLines[index];
      if (label !== undefined) this.drawLine(label, labelSize, 0.35, PAGE.left, height);
      if (line !== undefined) this.drawLine(line, TEXT_SIZE, 0, PAGE.left + ROW_INDENT, height);
      this.cursor += height;
    }
    this.cursor += 1;
    return this;
  }

  /** A thin grey line across the text width. */
  rule(): this {
    if (this.cursor + 12 > CONTENT_BOTTOM) this.newPage();
    this.cursor += 5;
    const y = num(PAGE.height - this.cursor);
    this.draw(`0.6 G 0.5 w ${num(PAGE.left)} ${y} m ${num(PAGE.width - PAGE.right)} ${y} l S`);
    this.cursor += 7;
    return this;
  }

  space(points: number): this {
    this.cursor = Math.min(this.cursor + points, CONTENT_BOTTOM);
    return this;
  }

  /** A QR code as filled squares, `side` points wide, at the left margin. */
  qr(modules: QrModules, side = 110): this {
    if (this.cursor + side > CONTENT_BOTTOM) this.newPage();
    const cell = side / modules.size;
    const top = PAGE.height - this.cursor;
    const squares: string[] = [];
    for (let row = 0; row < modules.size; row++) {
      for (let column = 0; column < modules.size; column++) {
        if (!modules.data[row * modules.size + column]) continue;
        squares.push(`${num(PAGE.left + column * cell)} ${num(top - (row + 1) * cell)} ${num(cell)} ${num(cell)} re`);
      }
    }
    this.draw(`0 g\n${squares.join("\n")}\nf`);
    this.cursor += side + 6;
    return this;
  }

  /** The finished file. The writer is not used after this. */
  finish(): Uint8Array {
    const objects = new PdfObjects();
    const catalog = objects.reserve();
    const info = objects.add(
      `<< /Title ${pdfString(this.setup.title)} /Producer (Talvoris) /CreationDate ${pdfString(pdfDate(this.setup.created))} >>`,
    );
    const pageTree = objects.reserve();
    const regular = embedFont(objects, this.fonts.regular, false);
    const bold = embedFont(objects, this.fonts.bold, true);
    const resources = `<< /Font << /F1 ${regular} 0 R /F2 ${bold} 0 R >> >>`;
    const pages = this.pages.map((operations, index) => {
      const footer = this.footer(index + 1, this.pages.length);
      const content = objects.addStream(new TextEncoder().encode([...operations, ...footer].join("\n")));
      return objects.add(
        `<< /Type /Page /Parent ${pageTree} 0 R /MediaBox [0 0 ${PAGE.width} ${PAGE.height}] /Resources ${resources} /Contents ${content} 0 R >>`,
      );
    });
    objects.set(pageTree, `<< /Type /Pages /Kids [${pages.map((page) => `${page} 0 R`).join(" ")}] /Count ${pages.length} >>`);
    objects.set(catalog, `<< /Type /Catalog /Pages ${pageTree} 0 R /Lang ${pdfString(this.setup.lang ?? "sk-SK")} >>`);
    return objects.file(catalog, info);
  }

  get pageCount(): number {
    return this.pages.length;
  }

  private newPage(): void {
    this.pages.push([]);
    this.cursor = PAGE.top;
  }

  private draw(operations: string): void {
    this.pages[this.pages.length - 1]!.push(operations);
  }

  private drawLines(lines: readonly Line[], size: number, grey: number, left: number): void {
    const height = size * LINE_HEIGHT;
    for (const line of lines) {
      if (this.cursor + height > CONTENT_BOTTOM) this.newPage();
      this.drawLine(line, size, grey, left, height);
      this.cursor += height;
    }
  }

  // One line at the cursor; the cursor itself does not move.
  private drawLine(line: Line, size: number, grey: number, left: number, height = size * LINE_HEIGHT): void {
    const baseline = PAGE.height - (this.cursor + (height - size) / 2 + size * 0.8);
    this.draw(textOperations(line, size, grey, left, baseline));
  }

  private footer(number: number, count: number): string[] {
    const pageText = `strana ${number} z ${count}`;
    const pageWidth = (textWidth([{ text: pageText }], this.fonts) * FOOTER.size) / 1000;
    const [footerLine] = wrapRuns([{ text: this.setup.footer.replaceAll("\n", " ") }], this.fonts, Infinity);
    const [pageLine] = wrapRuns([{ text: pageText }], this.fonts, Infinity);
    return [
      textOperations(footerLine!, FOOTER.size, FOOTER.grey, PAGE.left, FOOTER.baseline),
      textOperations(pageLine!, FOOTER.size, FOOTER.grey, PAGE.width - PAGE.right - pageWidth, FOOTER.baseline),
    ];
  }
}

function textOperations(line: Line, size: number, grey: number, left: number, baseline: number): string {
  const operations: string[] = [];
  let x = left;
  for (const segment of line.segments) {
    const matrix = `1 0 ${segment.italic ? SLANT : 0} 1 ${num(x)} ${num(baseline)}`;
    const glyphs = segment.glyphs.map(hex4).join("");
    operations.push(`BT ${num(grey)} g /F${segment.bold ? 2 : 1} ${num(size)} Tf ${matrix} Tm <${glyphs}> Tj ET`);
    x += (segment.width * size) / 1000;
  }
  return operations.join("\n");
}

// Numbers as PDF reads them: at most three decimals, never an exponent.
function num(value: number): string {
  return String(Math.round(value * 1000) / 1000);
}
