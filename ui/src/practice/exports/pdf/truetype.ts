// The few tables of a TrueType font that the PDF writer needs: metrics for
// the font descriptor, an advance width per glyph, and the Unicode map
// (format 4 of the Windows Unicode subtable). The font is embedded whole, so
// nothing else is read.
import { ProgramError } from "../../../core/errors";

export interface TrueTypeFont {
  /** The name the PDF knows the font by. */
  readonly name: string;
  readonly bytes: Uint8Array;
  /** Metrics in thousandths of the text size. */
  readonly ascent: number;
  readonly descent: number;
  readonly capHeight: number;
  readonly bbox: readonly [number, number, number, number];
  /** Advance width of every glyph, in thousandths of the text size. */
  readonly widths: readonly number[];
  /** Unicode code point (BMP) → glyph id; glyph 0 is never stored. */
  readonly glyphs: ReadonlyMap<number, number>;
}

export const fontTexts = {
  missingTable: (name: string, tag: string) => `Písmo ${name} nemá tabuľku ${tag}.`,
  noUnicode: (name: string) => `Písmo ${name} nemá mapovanie znakov Unicode.`,
};

export function readTrueType(name: string, bytes: Uint8Array): TrueTypeFont {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const tables = tableDirectory(name, view);
  const table = (tag: string): number => {
    const offset = tables.get(tag);
    if (offset === undefined) throw new ProgramError("font", fontTexts.missingTable(name, tag));
    return offset;
  };
  // A table cut short reads past the file's end: it counts as missing.
  const read = <T>(tag: string, reader: (offset: number) => T): T => {
    try {
      return reader(table(tag));
    } catch (failure) {
      if (failure instanceof RangeError) throw new ProgramError("font", fontTexts.missingTable(name, tag), { cause: failure });
      throw failure;
    }
  };
  const unitsPerEm = read("head", (head) => view.getUint16(head + 18));
  const scale = (value: number): number => Math.round((value * 1000) / unitsPerEm);
  const bbox = read("head", (head) => [0, 2, 4, 6].map((at) => scale(view.getInt16(head + 36 + at)))) as [number, number, number, number];
  const [metricCount, ascent, descent] = read("hhea", (hhea) => [view.getUint16(hhea + 34), view.getInt16(hhea + 4), view.getInt16(hhea + 6)]);
  const glyphCount = read("maxp", (maxp) => view.getUint16(maxp + 4));
  // The cap height exists from version 2 of the table on; older fonts get the ascent.
  const capHeight = read("OS/2", (os2) => (view.getUint16(os2) >= 2 ? view.getInt16(os2 + 88) : ascent));
  const widths = read("hmtx", (hmtx) => advanceWidths(view, hmtx, metricCount, glyphCount)).map(scale);
  const glyphs = read("cmap", (cmap) => unicodeMap(name, view, cmap, glyphCount));
  return { name, bytes, ascent: scale(ascent), descent: scale(descent), capHeight: scale(capHeight), bbox, widths, glyphs };
}

// Tag → offset of every table whose bytes lie inside the file.
function tableDirectory(name: string, view: DataView): Map<string, number> {
  const tables = new Map<string, number>();
  if (view.byteLength < 12) throw new ProgramError("font", fontTexts.missingTable(name, "head"));
  const count = view.getUint16(4);
  for (let index = 0; index < count && 12 + index * 16 + 16 <= view.byteLength; index++) {
    const entry = 12 + index * 16;
    const tag = String.fromCharCode(view.getUint8(entry), view.getUint8(entry + 1), view.getUint8(entry + 2), view.getUint8(entry + 3));
    const offset = view.getUint32(entry + 8);
    const length = view.getUint32(entry + 12);
    if (offset + length <= view.byteLength) tables.set(tag, offset);
  }
  return tables;
}

// A font may list fewer metrics than glyphs: the last advance repeats.
function advanceWidths(view: DataView, hmtx: number, metricCount: number, glyphCount: number): number[] {
  const widths: number[] = [];
  for (let glyph = 0; glyph < glyphCount; glyph++) {
    widths.push(view.getUint16(hmtx + Math.min(glyph, metricCount - 1) * 4));
  }
  return widths;
}

function unicodeMap(name: string, view: DataView, cmap: number, glyphCount: number): Map<number, number> {
  const subtable = windowsUnicodeSubtable(view, cmap);
  if (subtable === null) throw new ProgramError("font", fontTexts.noUnicode(name));
  const segments = view.getUint16(subtable + 6) / 2;
  const ends = subtable + 14;
  const starts = ends + segments * 2 + 2;
  const deltas = starts + segments * 2;
  const rangeOffsets = deltas + segments * 2;
  const glyphs = new Map<number, number>();
  for (let segment = 0; segment < segments; segment++) {
    const end = view.getUint16(ends + segment * 2);
    const start = view.getUint16(starts + segment * 2);
    const delta = view.getUint16(deltas + segment * 2);
    const rangeAt = rangeOffsets + segment * 2;
    const rangeOffset = view.getUint16(rangeAt);
    for (let code = start; code <= end && code !== 0xffff; code++) {
      let glyph: number;
      if (rangeOffset === 0) glyph = (code + delta) & 0xffff;
      else {
        const raw = view.getUint16(rangeAt + rangeOffset + (code - start) * 2);
        glyph = raw === 0 ? 0 : (raw + delta) & 0xffff;
      }
      if (glyph !== 0 && glyph < glyphCount) glyphs.set(code, glyph);
    }
  }
  return glyphs;
}

// Offset of the format-4 subtable for platform 3 (Windows), encoding 1 (Unicode BMP).
function windowsUnicodeSubtable(view: DataView, cmap: number): number | null {
  const count = view.getUint16(cmap + 2);
  for (let index = 0; index < count; index++) {
    const record = cmap + 4 + index * 8;
    if (view.getUint16(record) !== 3 || view.getUint16(record + 2) !== 1) continue;
    const subtable = cmap + view.getUint32(record + 4);
    if (view.getUint16(subtable) === 4) return subtable;
  }
  return null;
}
