// The two fonts the program carries for its PDFs (Liberation Sans, SIL Open
// Font License 1.1), under the names the files are built with. They are read
// once per run: the bytes never change.
import { readTrueType } from "./truetype";
import type { PdfFonts } from "./text-lines";

export const FONT_NAMES = { regular: "TalvorisSans-Regular", bold: "TalvorisSans-Bold" } as const;

/** Bytes of a font by its name; the page fetches them from its own resources, tests read them from disk. */
export type FontBytes = (name: string) => Promise<Uint8Array>;

let loaded: Promise<PdfFonts> | null = null;

export function pdfFonts(bytes: FontBytes): Promise<PdfFonts> {
  loaded ??= (async () => {
    const [regular, bold] = await Promise.all([bytes(FONT_NAMES.regular), bytes(FONT_NAMES.bold)]);
    return { regular: readTrueType(FONT_NAMES.regular, regular), bold: readTrueType(FONT_NAMES.bold, bold) };
  })();
  // A failed load is tried again next time.
  loaded.catch(() => (loaded = null));
  return loaded;
}

/** The page's own copies, which the build puts beside it under fonts/. */
export async function bundledFont(name: string): Promise<Uint8Array> {
  const response = await fetch(`./fonts/${name}.ttf`);
  if (!response.ok) throw new Error(`Písmo ${name} sa nenačítalo.`);
  return new Uint8Array(await response.arrayBuffer());
}
