// Reading picked files into records: documents here, PDFs and pictures by the
// core with OCR opened once and always closed, failures reported per file.
import { describe, expect, it } from "vitest";
import { ReadingCancelled, readDocuments, type PickedDocument, type ReadingProgress } from "../../../src/practice/record-import/document-reading";
import { writeJex } from "../../../src/practice/jex/leave-jex";
import { tarReaderTexts } from "../../../src/practice/jex/tar-reader";
import { zipTexts } from "../../../src/practice/record-import/zip-entry";
import { vocabularyOf } from "../../../src/practice/vocabulary";
import { docx, odt, rawZip, rtf, zerosDeflate } from "./fixtures";
import { ScriptedDocumentReader } from "./scripted-reader";

const MODIFIED = new Date(2025, 0, 31, 12).getTime();
const picked = (name: string, folders: string[] = ["Nováková Jana"]): PickedDocument => ({ name, size: 1, path: `/p/${name}`, modified: MODIFIED, folders });
const today = "2026-12-13";
const SCANNED_PAGE = "  12  ";
const TEXT_PAGE = "Sedenie 5. 6. 2024 – klientka uvádza zlepšenie spánku.";

describe("reading picked files", () => {
  it("reads every kind, skips what is no document, ignores lock and system files, and runs OCR once", async () => {
    const reader = new ScriptedDocumentReader({
      bytes: { "/p/a.docx": docx(), "/p/b.odt": odt(), "/p/c.rtf": rtf(), "/p/d.txt": Uint8Array.of(0x9e, 0x61) },
      pdfs: { "/p/e.pdf": [TEXT_PAGE, SCANNED_PAGE] },
      ocr: { "/p/f.png": "Klientka uvádza zlepšenie spánku", "/p/e.pdf#1": "naskenovaná strana" },
    });
    const progress: ReadingProgress[] = [];
    const names = ["a.docx", "b.odt", "c.rtf", "d.txt", "e.pdf", "f.png", "g.doc", "h.xlsx", "~$a.docx", ".skryty.txt", "Thumbs.db"];
    const found = await readDocuments(reader, names.map((name) => picked(name)), { today, onProgress: (step) => progress.push(step) });

    expect(found.records.map((record) => record.source)).toEqual(["a.docx", "b.odt", "c.rtf", "d.txt", "e.pdf", "f.png"]);
    expect(found.problems).toEqual([]);
    expect(found.skippedText).toBe("2 súborov sa vynechalo – nie je to dokument, PDF ani obrázok.");
    expect(reader.calls.filter((call) => call.startsWith("ocr"))).toEqual(["ocr open", "ocr /p/e.pdf#1", "ocr /p/f.png", "ocr close"]);
    const pdf = found.records[4]!;
    expect(pdf.text).toBe(`[Prenesené zo súboru „e.pdf“ dňa 13. 12. 2026]\n\n${TEXT_PAGE}\nnaskenovaná strana`);
    expect(pdf.date).toBe("2024-06-05");
    expect(found.records[3]).toMatchObject({ date: "2025-01-31", nameSources: ["Nováková Jana", "d", "ža"] });
    expect(progress).toContainEqual({ done: 4, total: 6, file: "e.pdf", page: 2, pages: 2 });
    expect(progress.at(-1)).toEqual({ done: 5, total: 6, file: "f.png" });
  });

  it("opens no OCR for documents that need none", async () => {
    const reader = new ScriptedDocumentReader({ bytes: { "/p/a.docx": docx() }, pdfs: { "/p/e.pdf": [TEXT_PAGE] } });
    await readDocuments(reader, [picked("a.docx"), picked("e.pdf")], { today });
    expect(reader.calls).toEqual(["read /p/a.docx", "pdf /p/e.pdf"]);
  });

  it("reports each file that fails, once, and reads the rest", async () => {
    const bomb = rawZip([{ name: "word/document.xml", data: zerosDeflate(64), method: 8, declaredSize: 10, descriptor: true }]);
    const reader = new ScriptedDocumentReader({
      ocrUnavailable: true,
      bytes: { "/p/bomba.docx": bomb, "/p/prazdny.txt": new Uint8Array(0), "/p/ok.rtf": rtf() },
      pdfs: { "/p/sken.pdf": [SCANNED_PAGE, "", TEXT_PAGE] },
    });
    const names = ["bomba.docx", "chyba.odt", "prazdny.txt", "foto.jpg", "sken.pdf", "ok.rtf"];
    const found = await readDocuments(reader, names.map((name) => picked(name)), { today });
    const unavailable = "Rozpoznávanie textu (OCR) nie je v tomto počítači k dispozícii.";
    expect(found.problems).toEqual([
      `bomba.docx: ${zipTexts.tooLarge}`,
      "chyba.odt: Súbor sa nedá otvoriť: neexistuje",
      "prazdny.txt: V súbore sa nenašiel žiadny text.",
      `foto.jpg: ${unavailable}`,
      `sken.pdf, strana 1: ${unavailable}`,
    ]);
    expect(found.records.map((record) => record.source)).toEqual(["sken.pdf", "ok.rtf"]);
    expect(reader.calls.filter((call) => call === "ocr open")).toHaveLength(1);
    expect(reader.calls).not.toContain("ocr close");
  });

  it("closes OCR when reading is cancelled in the middle", async () => {
    let cancel = false;
    const reader = new ScriptedDocumentReader({
      ocr: { "/p/a.png": "prvý", "/p/b.png": "druhý" },
      beforeCall: (call) => {
        if (call === "ocr /p/a.png") cancel = true;
      },
    });
    await expect(readDocuments(reader, [picked("a.png"), picked("b.png")], { today, cancelled: () => cancel })).rejects.toBeInstanceOf(
      ReadingCancelled,
    );
    expect(reader.calls).toEqual(["ocr open", "ocr /p/a.png", "ocr close"]);
  });

  it("reads a notes program's archive among the documents, its records named by their notebooks, a damaged one reported", async () => {
    const note = { id: "n1", kind: "plan" as const, date: "2026-03-02", text: "Plán: 10 sedení.", createdAt: "2026-03-02T10:00", updatedAt: "2026-03-02T10:00" };
    const client = { name: "Jana Nová", folderId: null, createdAt: "2026-01-01T10:00", notes: [note], attachments: [] };
    const read = () => Promise.reject(new Error("nič"));
    const archive = await writeJex({ folders: [], clients: [client], skipped: [] }, { words: vocabularyOf("private", false), now: new Date(2026, 11, 13), read });
    const reader = new ScriptedDocumentReader({ bytes: { "/p/zapisy.jex": archive.bytes, "/p/zly.jex": archive.bytes.slice(0, 700) } });

    const found = await readDocuments(reader, [picked("zapisy.jex"), picked("zly.jex")], { today });
    expect(found.records).toHaveLength(1);
    expect(found.records[0]).toMatchObject({ date: "2026-03-02", kind: "plan", text: "Plán: 10 sedení.", nameSources: ["Jana Nová", "Plán spolupráce · 2. 3. 2026"] });
    expect(found.problems).toEqual([`zly.jex: ${tarReaderTexts.incomplete}`]);
    expect(found.skipped).toBe(0);
  });
});

