// Reading picked documents into records. Word, OpenDocument, RTF and text
// files are read here from their bytes; PDFs and pictures are read by the
// core, which recognises scanned pages with OCR. OCR is started once, when
// the first file needs it, and always closed at the end, also when reading
// fails or is cancelled. A file that cannot be read is reported and the rest
// go on.
import { foundInJexFile } from "../jex/jex-import";
import { localDate } from "../local-time";
import { DocumentError } from "./zip-entry";
import { documentFileTexts, documentKind, documentText, isIgnored, type DocumentKind } from "./document-files";
import { documentRecords } from "./document-records";
import type { FoundRecord, FoundRecords } from "./found-record";

/** A file the user picked, alone or inside a picked folder. */
export interface PickedDocument {
  readonly name: string;
  readonly size: number;
  readonly path: string;
  /** Milliseconds since the epoch. */
  readonly modified: number;
  /** Folder names from the nearest up to the one picked. */
  readonly folders?: readonly string[];
}

export interface PdfPage {
  readonly text: string;
  readonly width: number;
  readonly height: number;
}

/** What reading needs of the core; `coreDocumentReader` gives the real one. */
export interface DocumentReader {
  read(path: string): Promise<Uint8Array>;
  pdfPages(path: string): Promise<readonly PdfPage[]>;
  /** Loads OCR; rejects with code `unavailable` where this computer has none. */
  ocrOpen(): Promise<void>;
  ocrImage(path: string): Promise<string>;
  ocrPdfPage(path: string, page: number): Promise<string>;
  ocrClose(): Promise<void>;
}

export interface ReadingProgress {
  /** Files finished so far, of `total`. */
  readonly done: number;
  readonly total: number;
  readonly file: string;
  /** The page being recognised, 1-based, of `pages`. */
  readonly page?: number;
  readonly pages?: number;
}

export interface ReadOptions {
  /** YYYY-MM-DD of the import, written into every record. */
  readonly today: string;
  readonly onProgress?: (progress: ReadingProgress) => void;
  /** Checked between files and pages; once set, reading stops with a cancellation. */
  readonly cancelled?: () => boolean;
}

/** The records of the documents, the files that failed, and how many files were not documents. */
export interface DocumentRecords extends FoundRecords {
  readonly skipped: number;
  /** The Slovak line about the skipped files; empty when none was skipped. */
  readonly skippedText: string;
}

export class ReadingCancelled extends Error {
  constructor() {
    super("Čítanie súborov je zrušené.");
  }
}

// Thrown once a file's problem is on the list.
class FileReported extends Error {}

// A page whose text layer has fewer characters than this is a scan.
const SCANNED_PAGE_CHARACTERS = 20;

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));
const nonSpace = (text: string) => text.replace(/\s/g, "").length;

/** Opens OCR at most once, on first need, and remembers why it could not. */
class OcrSession {
  private state: "closed" | "open" | "failed" = "closed";
  private failure = "";

  constructor(private readonly reader: DocumentReader) {}

  /** Resolves once OCR is loaded; rejects with the reason it cannot be, every time it is asked. */
  async ready(): Promise<void> {
    if (this.state === "closed") {
      try {
        await this.reader.ocrOpen();
        this.state = "open";
      } catch (error) {
        this.state = "failed";
        this.failure = messageOf(error);
      }
    }
    if (this.state === "failed") throw new DocumentError(this.failure);
  }

  async close(): Promise<void> {
    if (this.state !== "open") return;
    this.state = "closed";
    await this.reader.ocrClose().catch(() => undefined);
  }
}

class DocumentsRead {
  readonly records: FoundRecord[] = [];
  readonly problems: string[] = [];
  private readonly ocr: OcrSession;
  private done = 0;

  constructor(
    private readonly reader: DocumentReader,
    private readonly files: readonly PickedDocument[],
    private readonly options: ReadOptions,
  ) {
    this.ocr = new OcrSession(reader);
  }

  async readAll(): Promise<void> {
    try {
      for (const file of this.files) {
        this.checkCancelled();
        this.progress(file);
        await this.readOne(file);
        this.done += 1;
      }
    } finally {
      await this.ocr.close();
    }
  }

  private async readOne(file: PickedDocument): Promise<void> {
    const kind = documentKind(file.name)!;
    if (kind === "jex") return this.readArchive(file);
    let text: string;
    try {
      text = await this.textOf(file, kind);
    } catch (error) {
      if (error instanceof ReadingCancelled) throw error;
      if (error instanceof FileReported) return;
      this.problems.push(`${file.name}: ${messageOf(error)}`);
      return;
    }
    if (text.trim() === "") {
      this.problems.push(`${file.name}: ${documentFileTexts.noText}`);
      return;
    }
    // A file whose time the system does not tell came in today.
    const modified = Number.isFinite(file.modified) ? localDate(new Date(file.modified)) : this.options.today;
    this.records.push(...documentRecords(text, { name: file.name, folders: file.folders ?? [], modified }, this.options.today));
  }

  // A notes program's archive holds whole records, dated and named by its notebooks.
  private async readArchive(file: PickedDocument): Promise<void> {
    try {
      const found = await foundInJexFile(file, (path) => this.reader.read(path));
      this.records.push(...found.records);
      this.problems.push(...found.problems.map((problem) => `${file.name}: ${problem}`));
    } catch (error) {
      this.problems.push(`${file.name}: ${messageOf(error)}`);
    }
  }

  private async textOf(file: PickedDocument, kind: Exclude<DocumentKind, "jex">): Promise<string> {
    switch (kind) {
      case "pdf":
        return await this.pdfText(file);
      case "image":
        await this.ocr.ready();
        return await this.reader.ocrImage(file.path);
      default:
        return documentText(kind, await this.reader.read(file.path));
    }
  }

  // Each page's own text, or what OCR reads on a page that is a scan. A page
  // OCR fails on keeps what text it has, and the file's first failure is reported.
  private async pdfText(file: PickedDocument): Promise<string> {
    const pages = await this.reader.pdfPages(file.path);
    const texts: string[] = [];
    let failure: string | null = null;
    for (const [index, page] of pages.entries()) {
      this.checkCancelled();
      if (nonSpace(page.text) >= SCANNED_PAGE_CHARACTERS) {
        texts.push(page.text);
        continue;
      }
      this.progress(file, { page: index + 1, pages: pages.length });
      try {
        await this.ocr.ready();
        texts.push(await this.reader.ocrPdfPage(file.path, index));
      } catch (error) {
        texts.push(page.text);
        failure ??= `${file.name}, strana ${index + 1}: ${messageOf(error)}`;
      }
    }
    const text = texts.join("\n");
    if (failure !== null) {
      this.problems.push(failure);
      // The failure says why the file gave nothing; "no text" would only repeat it.
      if (text.trim() === "") throw new FileReported();
    }
    return text;
  }

  private progress(file: PickedDocument, page?: { readonly page: number; readonly pages: number }): void {
    this.options.onProgress?.({ done: this.done, total: this.files.length, file: file.name, ...page });
  }

  private checkCancelled(): void {
    if (this.options.cancelled?.() === true) throw new ReadingCancelled();
  }
}

/** Reads the documents among the picked files; the others are counted as skipped, ignored ones not at all. */
export async function readDocuments(reader: DocumentReader, picked: readonly PickedDocument[], options: ReadOptions): Promise<DocumentRecords> {
  const considered = picked.filter((file) => !isIgnored(file.name));
  const documents = considered.filter((file) => documentKind(file.name) !== null);
  const skipped = considered.length - documents.length;
  const reading = new DocumentsRead(reader, documents, options);
  await reading.readAll();
  return {
    records: reading.records,
    problems: reading.problems,
    skipped,
    skippedText: skipped === 0 ? "" : documentFileTexts.skipped(skipped),
  };
}
