// A TrueType font embedded whole as a Type0 font with Identity-H encoding:
// the text is written as glyph ids, the widths of all glyphs travel with it,
// and a ToUnicode map lets readers copy and search the text.
import { deflated, type PdfObjects } from "./pdf-objects";
import type { TrueTypeFont } from "./truetype";

// PDF readers take at most 100 entries per bfchar block.
const TO_UNICODE_BLOCK = 100;

// A font's file is the same in every PDF of a run; deflating it once saves
// most of the time a PDF takes when a package holds hundreds of them.
const deflatedFiles = new WeakMap<TrueTypeFont, Uint8Array>();

function deflatedFile(font: TrueTypeFont): Uint8Array {
  let packed = deflatedFiles.get(font);
  if (packed === undefined) {
    packed = deflated(font.bytes);
    deflatedFiles.set(font, packed);
  }
  return packed;
}

export function embedFont(objects: PdfObjects, font: TrueTypeFont, bold: boolean): number {
  const file = objects.addDeflated(deflatedFile(font), `/Length1 ${font.bytes.length}`);
  const descriptor = objects.add(
    `<< /Type /FontDescriptor /FontName /${font.name} /Flags 32 /FontBBox [${font.bbox.join(" ")}] /ItalicAngle 0 ` +
      `/Ascent ${font.ascent} /Descent ${font.descent} /CapHeight ${font.capHeight} /StemV ${bold ? 140 : 80} /FontFile2 ${file} 0 R >>`,
  );
  const cidFont = objects.add(
    `<< /Type /Font /Subtype /CIDFontType2 /BaseFont /${font.name} ` +
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> " +
      `/FontDescriptor ${descriptor} 0 R /DW 1000 /W [0 [${font.widths.join(" ")}]] /CIDToGIDMap /Identity >>`,
  );
  const toUnicode = objects.addStream(new TextEncoder().encode(toUnicodeMap(font)));
  return objects.add(
    `<< /Type /Font /Subtype /Type0 /BaseFont /${font.name} /Encoding /Identity-H ` +
      `/DescendantFonts [${cidFont} 0 R] /ToUnicode ${toUnicode} 0 R >>`,
  );
}

/** Glyph id → the lowest code point that shows it, in blocks of at most 100. */
export function toUnicodeMap(font: TrueTypeFont): string {
  const codes = new Map<number, number>();
  for (const [code, glyph] of font.glyphs) {
    const known = codes.get(glyph);
    if (known === undefined || code < known) codes.set(glyph, code);
  }
  const entries = [...codes].sort(([a], [b]) => a - b).map(([glyph, code]) => `<${hex4(glyph)}> <${hex4(code)}>`);
  const blocks: string[] = [];
  for (let start = 0; start < entries.length; start += TO_UNICODE_BLOCK) {
    const block = entries.slice(start, start + TO_UNICODE_BLOCK);
    blocks.push(`${block.length} beginbfchar\n${block.join("\n")}\nendbfchar\n`);
  }
  return (
    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n" +
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n" +
    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n" +
    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n" +
    blocks.join("") +
    "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n"
  );
}

export function hex4(value: number): string {
  return value.toString(16).toUpperCase().padStart(4, "0");
}
