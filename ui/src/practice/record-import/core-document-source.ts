// The core's commands that pick and read files for the record import: the
// open dialogs, the bytes of a file, a PDF's pages, and OCR of pictures and
// scanned pages.
import { ProgramError } from "../../core/errors";
import type { CommandCall } from "../core-ports";
import { DOCUMENT_EXTENSIONS } from "./document-files";
import type { DocumentReader, PdfPage, PickedDocument } from "./document-reading";

const unexpectedAnswer = "Jadro programu odpovedalo v neznámom tvare.";

function textOf(answer: unknown): string {
  const text = (answer as { text?: unknown } | null)?.text;
  if (typeof text !== "string") throw new ProgramError("other", unexpectedAnswer);
  return text;
}

/** Where documents come from: the open dialogs, and reading what they picked. */
export interface DocumentSource extends DocumentReader {
  /** The open dialog for documents, several at once; nothing when cancelled. */
  pickFiles(): Promise<PickedDocument[]>;
  /** The folder dialog: every file inside the chosen folder, with the folders it sits in; nothing when cancelled. */
  pickFolder(): Promise<PickedDocument[]>;
}


export function coreDocumentSource(call: CommandCall): DocumentSource {
  return {
    async pickFiles() {
      return (await call("files_pick_import", { exts: DOCUMENT_EXTENSIONS, label: "Dokumenty, PDF, obrázky a archívy JEX" })) as PickedDocument[];
    },
    async pickFolder() {
      return (await call("files_pick_import_folder", { label: "Priečinok s dokumentmi" })) as PickedDocument[];
    },
    async read(path) {
      const answer = await call("files_read_import", { path });
      if (answer instanceof Uint8Array) return answer;
      throw new ProgramError("other", unexpectedAnswer);
    },
    async pdfPages(path) {
      const pages = (await call("pdf_pages", { path }) as { pages?: unknown } | null)?.pages;
      if (!Array.isArray(pages)) throw new ProgramError("other", unexpectedAnswer);
      return pages as PdfPage[];
    },
    async ocrOpen() {
      await call("ocr_open", {});
    },
    async ocrImage(path) {
      return textOf(await call("ocr_image", { path }));
    },
    async ocrPdfPage(path, page) {
      return textOf(await call("ocr_pdf_page", { path, page }));
    },
    async ocrClose() {
      await call("ocr_close", {});
    },
  };
}

