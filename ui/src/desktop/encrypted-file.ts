// An export saved encrypted: the file is wrapped in a small document and
// sealed with the recovery secret exactly like a backup, so the recovery
// words open it with the public tool for backups, also without the program.
import { bytesToBase64 } from "../core/base64";
import { sealArchive, SINGLE_FILE_FORMAT } from "../practice/backup/archive";

export const ENCRYPTED_EXTENSION = ".talvoris";

const NOTE = "Zašifrovaný súbor z aplikácie Talvoris. Text je v poli content; PDF a iné súbory sú v base64.";

const TEXT_TYPES = /^text\/|\/(?:json|xml|csv)$/;

const TYPES: Readonly<Record<string, string>> = {
  html: "text/html",
  csv: "text/csv",
  txt: "text/plain",
  ics: "text/calendar",
  xml: "application/xml",
  json: "application/json",
  pdf: "application/pdf",
  xlsx: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
  zip: "application/zip",
};

/** The MIME type by the file name's extension. */
export function mimeOf(name: string): string {
  const extension = /\.([a-z0-9]+)$/i.exec(name)?.[1]?.toLowerCase() ?? "";
  return TYPES[extension] ?? "application/octet-stream";
}

/** The wrapped file: text stays text when its type is a text one, everything else is Base64. */
export function singleFileDocument(name: string, mime: string, contents: string | Uint8Array): Record<string, unknown> {
  const asText = typeof contents === "string" && TEXT_TYPES.test(mime);
  const content = asText ? contents : bytesToBase64(typeof contents === "string" ? new TextEncoder().encode(contents) : contents);
  return { format: SINGLE_FILE_FORMAT, version: 1, note: NOTE, name, mime, encoding: asText ? "text" : "base64", content };
}

/** The archive text of the sealed file; `createdAt` is the local time of sealing. The caller zeroes `secret`. */
export function sealSingleFile(secret: Uint8Array, name: string, mime: string, contents: string | Uint8Array, createdAt: string): Promise<string> {
  // An empty chunk list: the same archive version a backup is written in.
  return sealArchive(secret, JSON.stringify(singleFileDocument(name, mime, contents)), createdAt, []);
}
