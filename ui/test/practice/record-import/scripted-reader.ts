// A stand-in for the core's file and OCR commands: picked files by path, the
// pages of PDFs and what OCR reads, with every call recorded.
import type { DocumentReader, PdfPage } from "../../../src/practice/record-import/document-reading";
import { UserError } from "../../../src/core/errors";

export interface Script {
  readonly bytes?: Readonly<Record<string, Uint8Array>>;
  readonly pdfs?: Readonly<Record<string, readonly string[]>>;
  /** What OCR reads, by path or by path + "#" + page index. */
  readonly ocr?: Readonly<Record<string, string>>;
  readonly ocrUnavailable?: boolean;
  /** Runs before each call, for cancelling in the middle. */
  readonly beforeCall?: (name: string) => void;
}

export class ScriptedDocumentReader implements DocumentReader {
  readonly calls: string[] = [];

  constructor(private readonly script: Script) {}

  private note(call: string): void {
    this.calls.push(call);
    this.script.beforeCall?.(call);
  }

  async read(path: string): Promise<Uint8Array> {
    this.note(`read ${path}`);
    const bytes = this.script.bytes?.[path];
    if (bytes === undefined) throw new UserError("path", "Súbor sa nedá otvoriť: neexistuje");
    return bytes;
  }

  async pdfPages(path: string): Promise<readonly PdfPage[]> {
    this.note(`pdf ${path}`);
    return (this.script.pdfs?.[path] ?? []).map((text) => ({ text, width: 595, height: 842 }));
  }

  async ocrOpen(): Promise<void> {
    this.note("ocr open");
    if (this.script.ocrUnavailable === true) throw new UserError("unavailable", "Rozpoznávanie textu (OCR) nie je v tomto počítači k dispozícii.");
  }

  async ocrImage(path: string): Promise<string> {
    this.note(`ocr ${path}`);
    const text = this.script.ocr?.[path];
    if (text === undefined) throw new UserError("ocr", "Obrázok sa nedá prečítať.");
    return text;
  }

  async ocrPdfPage(path: string, page: number): Promise<string> {
    this.note(`ocr ${path}#${page}`);
    return this.script.ocr?.[`${path}#${page}`] ?? "";
  }

  async ocrClose(): Promise<void> {
    this.note("ocr close");
  }
}
