// Which picked files are documents to read, and how: by the extension of
// their name. Office lock files, hidden files and the system's folder files
// are passed over without a word; other files are counted as skipped.
import { plainText } from "./plain-text";
import { rtfText } from "./rtf-text";
import { OPEN_DOCUMENT_MARKUP, WORD_MARKUP, xmlText } from "./xml-text";
import { readZipEntry } from "./zip-entry";

export type DocumentKind = "word" | "opendocument" | "rtf" | "text" | "pdf" | "image" | "jex";

const KINDS: ReadonlyMap<string, DocumentKind> = new Map([
  ["docx", "word"],
  ["docm", "word"],
  ["odt", "opendocument"],
  ["rtf", "rtf"],
  ["txt", "text"],
  ["text", "text"],
  ["md", "text"],
  ["pdf", "pdf"],
  ["jex", "jex"],
  ...["jpg", "jpeg", "png", "bmp", "webp", "gif", "tif", "tiff"].map((ext) => [ext, "image"] as const),
]);

/** The extensions the picker offers: every kind read here. */
export const DOCUMENT_EXTENSIONS: readonly string[] = [...KINDS.keys()];

const SYSTEM_FILES = new Set(["thumbs.db", "desktop.ini"]);

export const documentFileTexts = {
  skipped: (count: number) =>
    `${count} ${count === 1 ? "súbor sa vynechal" : "súborov sa vynechalo"} – nie je to dokument, PDF ani obrázok.`,
  noText: "V súbore sa nenašiel žiadny text.",
};

/** Lock files of an open document ("~$…"), hidden files and the folder files Windows leaves. */
export function isIgnored(name: string): boolean {
  return name.startsWith("~$") || name.startsWith(".") || SYSTEM_FILES.has(name.toLowerCase());
}

export function extensionOf(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot <= 0 ? "" : name.slice(dot + 1).toLowerCase();
}

/** How the file is read; null for a file that is skipped. */
export function documentKind(name: string): DocumentKind | null {
  return KINDS.get(extensionOf(name)) ?? null;
}

/** The text of a document read here from its bytes; a DocumentError when it cannot be read. */
export function documentText(kind: Exclude<DocumentKind, "pdf" | "image" | "jex">, bytes: Uint8Array): string {
  switch (kind) {
    case "word":
      return xmlText(new TextDecoder().decode(readZipEntry(bytes, "word/document.xml")), WORD_MARKUP);
    case "opendocument":
      return xmlText(new TextDecoder().decode(readZipEntry(bytes, "content.xml")), OPEN_DOCUMENT_MARKUP);
    case "rtf":
      return rtfText(bytes);
    case "text":
      return plainText(bytes);
  }
}
