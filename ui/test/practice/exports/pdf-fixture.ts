// The PDF fonts for tests, from the Debian package the build takes them from,
// and the outside tools that check what the writer produced.
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { FONT_NAMES, pdfFonts } from "../../../src/practice/exports/pdf/pdf-fonts-source";
import type { PdfFonts } from "../../../src/practice/exports/pdf/text-lines";

export const FONT_FOLDER = "/usr/share/fonts/truetype/liberation2";
const FONT_FILES: Record<string, string> = {
  [FONT_NAMES.regular]: "LiberationSans-Regular.ttf",
  [FONT_NAMES.bold]: "LiberationSans-Bold.ttf",
};

export async function fontBytes(name: string): Promise<Uint8Array> {
  return new Uint8Array(await readFile(path.join(FONT_FOLDER, FONT_FILES[name]!)));
}

export function testFonts(): Promise<PdfFonts> {
  return pdfFonts(fontBytes);
}

const run = promisify(execFile);

export interface PdfReport {
  readonly check: string;
  readonly text: string;
  readonly fonts: string;
  readonly info: string;
}

/** What qpdf, pdftotext, pdffonts and pdfinfo make of the file. qpdf throws when the check fails. */
export async function inspectPdf(bytes: Uint8Array): Promise<PdfReport> {
  const folder = await mkdtemp(path.join(tmpdir(), "talvoris-pdf-"));
  try {
    const file = path.join(folder, "test.pdf");
    await writeFile(file, bytes);
    const check = (await run("qpdf", ["--check", file])).stdout;
    const text = (await run("pdftotext", ["-enc", "UTF-8", "-layout", file, "-"], { maxBuffer: 1 << 26 })).stdout;
    const fonts = (await run("pdffonts", [file])).stdout;
    const info = (await run("pdfinfo", ["-enc", "UTF-8", file])).stdout;
    return { check, text, fonts, info };
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}
