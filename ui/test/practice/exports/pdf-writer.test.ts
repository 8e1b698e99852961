// The PDF writer, checked by outside readers: qpdf for the structure, poppler
// for the text, the fonts and the info dictionary.
import { afterEach, describe, expect, it } from "vitest";
import QRCode from "qrcode";
import { documentPdf, markupBlocks } from "../../../src/practice/exports/pdf/document-pdf";
import { PdfObjects, UNFINISHED_OBJECT } from "../../../src/practice/exports/pdf/pdf-objects";
import { pdfDate, pdfString } from "../../../src/practice/exports/pdf/pdf-strings";
import { PdfWriter } from "../../../src/practice/exports/pdf/pdf-writer";
import { toUnicodeMap } from "../../../src/practice/exports/pdf/pdf-fonts";
import { wrapRuns } from "../../../src/practice/exports/pdf/text-lines";
import { readTrueType } from "../../../src/practice/exports/pdf/truetype";
import { fontBytes, inspectPdf, testFonts } from "./pdf-fixture";

const SLOVAK = "Žiadosť o výpis – Ďurčanský, ľúbostný, ôsmy";
const created = new Date(2026, 11, 13, 9, 30, 5);

function writer(fonts: Awaited<ReturnType<typeof testFonts>>, footer = "Dôverné"): PdfWriter {
  return new PdfWriter(fonts, { title: `Výpis – ${SLOVAK}`, footer, created });
}

describe("PDF files", () => {
  it("read back with Slovak text, both fonts embedded as Type 0 with ToUnicode, and the info dictionary", async () => {
    const pdf = writer(await testFonts())
      .heading("Výpis z dokumentácie")
      .paragraph(SLOVAK)
      .row("Klient", "Ján Ďurčanský, nar. 1. 2. 1990")
      .rule()
      .paragraph([{ text: "Tučné", bold: true }, { text: " a " }, { text: "šikmé", italic: true }])
      .item("položka zoznamu")
      .qr(QRCode.create("SPD*1.0*ACC:SK3112000000198742637541", { errorCorrectionLevel: "M" }).modules)
      .finish();
    const report = await inspectPdf(pdf);
    expect(report.check).toContain("No syntax or stream encoding errors found");
    const lines = report.text.split("\n").map((line) => line.trim());
    expect(lines).toContain(SLOVAK);
    expect(lines).toContain("Tučné a šikmé");
    expect(report.text).toMatch(/Klient\s+Ján Ďurčanský, nar\. 1\. 2\. 1990/);
    expect(report.text).toMatch(/Dôverné\s+strana 1 z 1/);
    for (const name of ["TalvorisSans-Regular", "TalvorisSans-Bold"]) {
      // poppler names a Type 0 font by its descendant: "CID TrueType".
      expect(report.fonts).toMatch(new RegExp(`^${name}\\s+CID TrueType\\s+Identity-H\\s+yes no\\s+yes`, "m"));
    }
    expect(report.info).toMatch(new RegExp(`^Title:\\s+Výpis – ${SLOVAK}$`, "m"));
    expect(report.info).toMatch(/^Producer:\s+Talvoris$/m);
    expect(report.info).toMatch(/^Page size:\s+595\.28 x 841\.89 pts \(A4\)$/m);
    const text = new TextDecoder("latin1").decode(pdf);
    expect(text.startsWith("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")).toBe(true);
    expect(text).toContain("/Lang (sk-SK)");
  });

  it("shows a question mark for characters the font lacks and still opens", async () => {
    const pdf = writer(await testFonts()).paragraph("noty 𝄞 a snehuliak ☃ koniec").finish();
    const report = await inspectPdf(pdf);
    expect(report.check).toContain("No syntax or stream encoding errors found");
    expect(report.text).toContain("noty ? a snehuliak ? koniec");
  });

  it("keeps a heading with what follows it on the next page", async () => {
    const fonts = await testFonts();
    const document = writer(fonts);
    // 39 one-line paragraphs leave about 36 pt: enough for the heading alone, not for it and 40 pt more.
    for (let index = 1; index <= 39; index++) document.paragraph(`odsek ${index}`);
    document.heading("Nadpis ďalšej časti").paragraph("text pod nadpisom");
    expect(document.pageCount).toBe(2);
    const pages = (await inspectPdf(document.finish())).text.split("\f");
    expect(pages[0]).toContain("odsek 39");
    expect(pages[0]).not.toContain("Nadpis");
    expect(pages[1]!.trimStart().startsWith("Nadpis ďalšej časti")).toBe(true);
  });

  it("numbers every page against the total", async () => {
    const document = writer(await testFonts(), "Dôverné – výpis z dokumentácie");
    while (document.pageCount < 5) document.paragraph("Dlhý text. ".repeat(60));
    const pages = (await inspectPdf(document.finish())).text.split("\f").filter((page) => page.trim() !== "");
    expect(pages.map((page) => /strana (\d+) z (\d+)/.exec(page)?.slice(1).join("/"))).toEqual(["1/5", "2/5", "3/5", "4/5", "5/5"]);
  });

  it("refuses to finish a file with an object that has no body", () => {
    const objects = new PdfObjects();
    const catalog = objects.reserve();
    expect(() => objects.file(catalog, objects.add("<< >>"))).toThrow(UNFINISHED_OBJECT);
  });
});

describe("PDF strings and dates", () => {
  const zone = process.env.TZ;
  afterEach(() => {
    if (zone === undefined) delete process.env.TZ;
    else process.env.TZ = zone;
  });

  it.each([
    ["Talvoris", "(Talvoris)"],
    ["a (b) c\\", "(a \\(b\\) c\\\\)"],
    ["Ž", "<FEFF017D>"],
    ["Výpis – x", "<FEFF005600FD0070006900730020201300200078>"],
    ["𝄞", "<FEFFD834DD1E>"],
  ])("writes %j as %s", (text, written) => {
    expect(pdfString(text)).toBe(written);
  });

  it.each([
    ["Europe/Bratislava", "2026-07-01T10:00:00Z", "D:20260701120000+02'00'"],
    ["Europe/Bratislava", "2026-12-13T08:30:05Z", "D:20261213093005+01'00'"],
    ["UTC", "2026-12-13T08:30:05Z", "D:20261213083005Z"],
    ["America/St_Johns", "2026-07-01T10:00:00Z", "D:20260701073000-02'30'"],
  ])("dates in %s: %s is %s", (tz, iso, written) => {
    process.env.TZ = tz;
    expect(pdfDate(new Date(iso))).toBe(written);
  });
});

describe("TrueType reading", () => {
  it("gives the known metrics of Liberation Sans in thousandths", async () => {
    const font = readTrueType("TalvorisSans-Regular", await fontBytes("TalvorisSans-Regular"));
    const width = (char: string) => font.widths[font.glyphs.get(char.codePointAt(0)!)!];
    // Liberation Sans shares Arial's advance widths.
    expect([width(" "), width("A"), width("a"), width("Ž"), width("–")]).toEqual([278, 667, 556, 611, 556]);
    expect(font.capHeight).toBe(688);
    expect(font.ascent).toBe(905);
    expect(font.descent).toBe(-212);
  });

  it("maps every glyph back to Unicode in blocks of at most 100", async () => {
    const font = readTrueType("TalvorisSans-Regular", await fontBytes("TalvorisSans-Regular"));
    const map = toUnicodeMap(font);
    const counts = [...map.matchAll(/^(\d+) beginbfchar$/gm)].map((match) => Number(match[1]));
    expect(Math.max(...counts)).toBeLessThanOrEqual(100);
    expect(counts.reduce((sum, count) => sum + count, 0)).toBe(new Set(font.glyphs.values()).size);
    expect(map).toContain(`<${font.glyphs.get(0x17d)!.toString(16).toUpperCase().padStart(4, "0")}> <017D>`);
  });

  it.each([
    ["a table is missing", (bytes: Uint8Array) => renameTable(bytes, "hmtx", "xxxx"), "Písmo Skúška nemá tabuľku hmtx."],
    ["the file is cut short", (bytes: Uint8Array) => bytes.slice(0, 400), "Písmo Skúška nemá tabuľku"],
    ["there is no Windows Unicode map", (bytes: Uint8Array) => withoutWindowsUnicode(bytes), "Písmo Skúška nemá mapovanie znakov Unicode."],
  ])("refuses a font when %s", async (_case, damage, message) => {
    const bytes = damage(new Uint8Array(await fontBytes("TalvorisSans-Regular")));
    expect(() => readTrueType("Skúška", bytes)).toThrow(message);
  });
});

describe("wrapping", () => {
  it("breaks at spaces, and a word wider than the line between letters", async () => {
    const fonts = await testFonts();
    const text = "krátke slová tu a Nadprirodzenonajneobhospodarovávateľnejšími potom";
    const max = 5000;
    const lines = wrapRuns([{ text }], fonts, max);
    expect(lines.length).toBeGreaterThan(3);
    expect(lines.every((line) => line.width <= max)).toBe(true);
    // Nothing is lost but the spaces the lines broke at.
    const glyphsOf = (chunk: string) => [...chunk].filter((char) => char !== " ").map((char) => fonts.regular.glyphs.get(char.codePointAt(0)!));
    const space = fonts.regular.glyphs.get(0x20);
    const placed = lines.flatMap((line) => line.segments.flatMap((segment) => segment.glyphs)).filter((glyph) => glyph !== space);
    expect(placed).toEqual(glyphsOf(text));
  });
});

function tableEntry(bytes: Uint8Array, tag: string): number {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  for (let index = 0; index < view.getUint16(4); index++) {
    const entry = 12 + index * 16;
    if (String.fromCharCode(...bytes.slice(entry, entry + 4)) === tag) return entry;
  }
  throw new Error(`no ${tag}`);
}

function renameTable(bytes: Uint8Array, tag: string, to: string): Uint8Array {
  bytes.set(new TextEncoder().encode(to), tableEntry(bytes, tag));
  return bytes;
}

// Every cmap subtable record is made to claim platform 0 (Unicode), so none is 3/1.
function withoutWindowsUnicode(bytes: Uint8Array): Uint8Array {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const cmap = view.getUint32(tableEntry(bytes, "cmap") + 8);
  for (let index = 0; index < view.getUint16(cmap + 2); index++) view.setUint16(cmap + 4 + index * 8, 0);
  return bytes;
}

describe("documents", () => {
  it("writes headings, paragraphs with bold and italic runs, list items and the signer", async () => {
    const pdf = documentPdf(await testFonts(), {
      title: "Potvrdenie o návšteve",
      footer: "Dôverné",
      practitioner: { title_before: "Mgr.", first_name: "Eva", last_name: "Nová", title_after: "PhD.", profession: "psychológ", licence_no: "", address: "", ico: "" },
      blocks: [
        { kind: "heading", level: 1, text: "Potvrdenie o návšteve" },
        { kind: "paragraph", runs: [{ text: "Potvrdzujem, že " }, { text: "Ján Ďurčanský", bold: true }, { text: " bol u mňa " }, { text: "dnes", italic: true }, { text: "." }] },
        { kind: "heading", level: 2, text: "Odporúčania" },
        { kind: "item", runs: [{ text: "ľúbostný, ôsmy" }] },
      ],
      signer: "Mgr. Eva Nová, PhD.",
      created,
    });
    const report = await inspectPdf(pdf);
    expect(report.check).toContain("No syntax or stream encoding errors found");
    const lines = report.text.split("\n").map((line) => line.trim()).filter((line) => line !== "");
    expect(lines.slice(0, 8)).toEqual([
      "Mgr. Eva Nová, PhD.",
      "psychológ",
      "Potvrdenie o návšteve",
      "Potvrdzujem, že Ján Ďurčanský bol u mňa dnes.",
      "Odporúčania",
      "• ľúbostný, ôsmy",
      "______________________________",
      "Mgr. Eva Nová, PhD.",
    ]);
    expect(lines[8]).toMatch(/^Dôverné\s+strana 1 z 1$/);
  });

  it("reads a document's markup the way its page does, the signer where {{podpis}} stands", async () => {
    const text = "# Potvrdenie\n<!-- poznámka pre autora -->\nPrišiel **Ján** *včas*.\n{{ podpis }}\n- príloha: ľúbostný list";
    const blocks = markupBlocks(text);
    expect(blocks.map((block) => block.kind)).toEqual(["heading", "paragraph", "signature", "item"]);
    const pdf = documentPdf(await testFonts(), {
      title: "Potvrdenie",
      footer: "Potvrdenie",
      practitioner: { title_before: "", first_name: "Eva", last_name: "Nová", title_after: "", profession: "", licence_no: "", address: "", ico: "" },
      blocks,
      signer: "Eva Nová",
      created,
    });
    const lines = (await inspectPdf(pdf)).text.split("\n").map((line) => line.trim()).filter((line) => line !== "");
    expect(lines.slice(1, 6)).toEqual(["Potvrdenie", "Prišiel Ján včas.", "______________________________", "Eva Nová", "• príloha: ľúbostný list"]);
  });
});
