// Text turned into glyphs of the two fonts and wrapped into lines. Widths are
// in thousandths of the text size, so one wrapping serves any size.
import type { TrueTypeFont } from "./truetype";

export interface PdfFonts {
  readonly regular: TrueTypeFont;
  readonly bold: TrueTypeFont;
}

/** A piece of text in one style; a paragraph is a list of them. */
export interface TextRun {
  readonly text: string;
  readonly bold?: boolean;
  /** Drawn slanted: the program carries no italic font. */
  readonly italic?: boolean;
}

/** Glyphs of one style next to each other on a line. */
export interface Segment {
  readonly bold: boolean;
  readonly italic: boolean;
  readonly glyphs: readonly number[];
  readonly width: number;
}

export interface Line {
  readonly segments: readonly Segment[];
  readonly width: number;
}

interface Glyph {
  readonly bold: boolean;
  readonly italic: boolean;
  readonly id: number;
  readonly width: number;
  readonly kind: "mark" | "space" | "break";
}

const QUESTION_MARK = 0x3f;

/** Text as it is laid out: composed letters, LF line ends, a tab as four spaces. */
export function layoutText(text: string): string {
  return text.normalize("NFC").replace(/\r\n?/g, "\n").replaceAll("\t", "    ");
}

/** Greedy wrapping at spaces; a word wider than the line is broken between letters. */
export function wrapRuns(runs: readonly TextRun[], fonts: PdfFonts, maxWidth: number): Line[] {
  const glyphs = shape(runs, fonts);
  const lines: Glyph[][] = [];
  let line: Glyph[] = [];
  let width = 0;
  const close = (): void => {
    while (line.length > 0 && line[line.length - 1]!.kind === "space") line.pop();
    lines.push(line);
    line = [];
    width = 0;
  };
  let index = 0;
  while (index < glyphs.length) {
    const glyph = glyphs[index]!;
    if (glyph.kind === "break") {
      close();
      index++;
      continue;
    }
    if (glyph.kind === "space") {
      // A line that wrapped does not begin with the space it wrapped at.
      if (line.length > 0 || lines.length === 0 || glyphs[index - 1]?.kind === "break") {
        line.push(glyph);
        width += glyph.width;
      }
      index++;
      continue;
    }
    let end = index;
    let wordWidth = 0;
    while (end < glyphs.length && glyphs[end]!.kind === "mark") wordWidth += glyphs[end++]!.width;
    if (width + wordWidth <= maxWidth) {
      for (; index < end; index++) line.push(glyphs[index]!);
      width += wordWidth;
    } else if (line.some((placed) => placed.kind === "mark")) {
      close();
    } else {
      // Alone on its line and still too wide: as many letters as fit, at least one.
      do {
        line.push(glyphs[index]!);
        width += glyphs[index++]!.width;
      } while (index < end && width + glyphs[index]!.width <= maxWidth);
      if (index < end) close();
    }
  }
  close();
  return lines.map(segments);
}

/** The width of a single line of text, in thousandths of the size. */
export function textWidth(runs: readonly TextRun[], fonts: PdfFonts): number {
  return shape(runs, fonts).reduce((sum, glyph) => sum + glyph.width, 0);
}

function shape(runs: readonly TextRun[], fonts: PdfFonts): Glyph[] {
  const glyphs: Glyph[] = [];
  for (const run of runs) {
    const bold = run.bold === true;
    const italic = run.italic === true;
    const font = bold ? fonts.bold : fonts.regular;
    for (const char of layoutText(run.text)) {
      if (char === "\n") {
        glyphs.push({ bold, italic, id: 0, width: 0, kind: "break" });
        continue;
      }
      // A character the font cannot show is drawn as a question mark.
      const id = font.glyphs.get(char.codePointAt(0)!) ?? font.glyphs.get(QUESTION_MARK) ?? 0;
      glyphs.push({ bold, italic, id, width: font.widths[id] ?? 0, kind: char === " " ? "space" : "mark" });
    }
  }
  return glyphs;
}

function segments(glyphs: readonly Glyph[]): Line {
  const result: { bold: boolean; italic: boolean; glyphs: number[]; width: number }[] = [];
  let width = 0;
  for (const glyph of glyphs) {
    const last = result[result.length - 1];
    if (last !== undefined && last.bold === glyph.bold && last.italic === glyph.italic) {
      last.glyphs.push(glyph.id);
      last.width += glyph.width;
    } else result.push({ bold: glyph.bold, italic: glyph.italic, glyphs: [glyph.id], width: glyph.width });
    width += glyph.width;
  }
  return { segments: result, width };
}
