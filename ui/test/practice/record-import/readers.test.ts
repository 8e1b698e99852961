// The document readers: Word and OpenDocument text through a bounded unzip,
// RTF by its own reader, plain text in its encoding, and archives that would
// inflate without end refused at the limit.
import { describe, expect, it } from "vitest";
import { documentFileTexts, documentKind, documentText, isIgnored } from "../../../src/practice/record-import/document-files";
import { plainText } from "../../../src/practice/record-import/plain-text";
import { rtfText, rtfTexts } from "../../../src/practice/record-import/rtf-text";
import { OPEN_DOCUMENT_MARKUP, WORD_MARKUP, xmlText, xmlTexts } from "../../../src/practice/record-import/xml-text";
import { readZipEntry, zipTexts } from "../../../src/practice/record-import/zip-entry";
import { DOCX_XML, docx, odt, rawZip, rtf, zerosDeflate } from "./fixtures";

describe("document text", () => {
  it("reads a Word document's paragraphs and table cells as lines, with no entity but the five", () => {
    expect(documentText("word", docx())).toBe(
      "Meno: Ján Ďurčanský\nSedenie 12. 3. 2024\nNálada\nKlient uvádza zlepšenie spánku & chuti\tžš&boom;\nKoniec\n",
    );
  });

  it("reads an OpenDocument text without its comments", () => {
    expect(documentText("opendocument", odt())).toBe(
      "Zápis zo dňa 4. 5. 2024\nKlientka Ľubica  hovorí o úzkosti.\nŤažkosti\nspánok\tjedlo\nnálada\n",
    );
  });

  it("reads RTF bytes in the font's code page, \\uN with its fallback, and passes over destinations and \\bin data", () => {
    expect(rtfText(rtf())).toBe("Klientka uvádza zlepšenie spánku.\nRužena a čaj, \tkoniec\nž");
  });

  it.each([
    ["an unknown \\ansicpg falls back to windows-1250", String.raw`{\rtf1\ansi\ansicpg9999 r\'9e\'e8}`, "rž\u010d"],
    ["no \\ansicpg is windows-1250", String.raw`{\rtf1\ansi r\'9ea}`, "rža"],
    ["\\ansicpg1251 reads Cyrillic", String.raw`{\rtf1\ansi\ansicpg1251 \'e4\'e0}`, "да"],
    ["a font's \\fcharset238 wins over the document's page", String.raw`{\rtf1\ansicpg1252{\fonttbl{\f1\fcharset238 A;}}\f1\'e8}`, "č"],
    ["\\uc2 skips two fallback bytes", String.raw`{\rtf1\uc2\u269\'e8\'e8a}`, "ča"],
    ["a negative \\uN is read as 16 bits", String.raw`{\rtf1\u-3937?}`, "\uf09f"],
    ["a surrogate pair spells one character, half of one is replaced", String.raw`{\rtf1\u-10179?\u-8704?\u-10179?}`, "\u{1f600}\ufffd"],
    ["escaped braces and backslash are text", String.raw`{\rtf1 a\{b\}c\\d}`, "a{b}c\\d"],
    ["a \\bin longer than the file ends it", String.raw`{\rtf1 a\bin999 bcd}`, "a"],
    ["an unbalanced closing brace is passed over", String.raw`{\rtf1 a}}b`, "ab"],
  ])("%s", (_, source, expected) => {
    expect(rtfText(rtf(source))).toBe(expected);
  });

  it("refuses a file that is not RTF", () => {
    expect(() => rtfText(rtf("hello"))).toThrow(rtfTexts.notRtf);
  });

  it("refuses groups and elements nested without end, and passes over closing tags of nothing", () => {
    expect(() => rtfText(rtf(`{\\rtf1${"{".repeat(2001)}`))).toThrow(rtfTexts.tooDeep);
    expect(rtfText(rtf(`{\\rtf1${"{".repeat(1999)}a`))).toBe("a");
    expect(() => xmlText("<w:p>".repeat(2001), WORD_MARKUP)).toThrow(xmlTexts.tooDeep);
    expect(xmlText(`<w:p><w:t>a${"</w:x>".repeat(1000)}b</w:t></w:p>`, WORD_MARKUP)).toBe("ab\n");
  });

  it("repeats an OpenDocument space at most 100 times", () => {
    expect(xmlText('<text:p>a<text:s text:c="100000"/>b</text:p>', OPEN_DOCUMENT_MARKUP)).toBe(`a${" ".repeat(100)}b\n`);
  });

  it.each([
    ["UTF-8 with its mark", [0xef, 0xbb, 0xbf, 0xc5, 0xbe], "ž"],
    ["UTF-8 without a mark", [0x6b, 0xc3, 0xa1], "ká"],
    ["UTF-16 little-endian", [0xff, 0xfe, 0x7e, 0x01], "ž"],
    ["UTF-16 big-endian", [0xfe, 0xff, 0x01, 0x7e], "ž"],
    ["windows-1250 when not UTF-8", [0x9e, 0x61, 0xe8], "žač"],
  ])("reads plain text in %s", (_, bytes, expected) => {
    expect(plainText(Uint8Array.from(bytes))).toBe(expected);
  });
});

describe("picked files", () => {
  it.each([
    ["~$zapis.docx", true],
    [".DS_Store", true],
    ["Thumbs.db", true],
    ["desktop.ini", true],
    ["zapis.docx", false],
  ])("%s ignored: %s", (name, ignored) => {
    expect(isIgnored(name)).toBe(ignored);
  });

  it.each([
    ["Zápis.DOCX", "word"],
    ["a.docm", "word"],
    ["a.odt", "opendocument"],
    ["a.rtf", "rtf"],
    ["a.md", "text"],
    ["a.text", "text"],
    ["sken.PDF", "pdf"],
    ["foto.jpeg", "image"],
    ["foto.tiff", "image"],
    ["stary.doc", null],
    ["bez-pripony", null],
  ])("%s is read as %s", (name, kind) => {
    expect(documentKind(name)).toBe(kind);
  });

  it("counts skipped files in Slovak", () => {
    expect(documentFileTexts.skipped(1)).toBe("1 súbor sa vynechal – nie je to dokument, PDF ani obrázok.");
    expect(documentFileTexts.skipped(3)).toBe("3 súborov sa vynechalo – nie je to dokument, PDF ani obrázok.");
  });
});

describe("archives that lie", () => {
  const GiB = 1024 * 1024 * 1024;

  it("refuses, before inflating, an entry that declares more than 50 MB", () => {
    const data = zerosDeflate(10);
    const zip = rawZip([{ name: "word/document.xml", data, method: 8, declaredSize: GiB }]);
    expect(() => readZipEntry(zip, "word/document.xml")).toThrow(zipTexts.tooLarge);
  });

  it("stops a 1 GB inflation that declared nothing at 50 MB", () => {
    const zip = rawZip([{ name: "word/document.xml", data: zerosDeflate(1024), method: 8, declaredSize: 100, descriptor: true }]);
    expect(zip.length).toBeLessThan(2 * 1024 * 1024);
    expect(() => readZipEntry(zip, "word/document.xml")).toThrow(zipTexts.tooLarge);
  });

  it("refuses an archive of more than 10 000 entries", () => {
    const many = Array.from({ length: 10_001 }, (_, i) => ({ name: `x/${i}`, data: new Uint8Array(0), method: 0 as const, declaredSize: 0 }));
    expect(() => readZipEntry(rawZip(many), "word/document.xml")).toThrow(zipTexts.tooMany);
  });

  it.each([
    ["bytes that are no archive", new Uint8Array(100).fill(7), zipTexts.missing("word/document.xml")],
    ["an archive without the entry", odt(), zipTexts.missing("word/document.xml")],
    ["damaged deflate data", rawZip([{ name: "word/document.xml", data: Uint8Array.of(0xff, 0xff, 0xff), method: 8, declaredSize: 3 }]), zipTexts.damaged],
  ])("says what is wrong with %s", (_, zip, message) => {
    expect(() => readZipEntry(zip, "word/document.xml")).toThrow(message);
  });

  it("reads the entry of a sound archive whole", () => {
    expect(new TextDecoder().decode(readZipEntry(docx(), "word/document.xml"))).toBe(DOCX_XML);
  });
});
