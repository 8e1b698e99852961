// The copy of an issued document the practice keeps: "talvoris-doc v2", a
// line feed and compact JSON {text, html}. A client's copy is sealed with the
// client's key (kind note, record id = document id + "-doc"); a practice
// document is stored as "plain:" + the copy. An older copy is bare text.
import { UserError } from "../../core/errors";
import type { Connection } from "../connection";
import type { SealedValues } from "../sealed";

const HEAD = "talvoris-doc v2\n";
const PLAIN = "plain:";

export interface CopyContent {
  readonly text: string;
  /** Empty for a copy from before the HTML was kept. */
  readonly html: string;
}

export const copyRecordId = (documentId: string) => `${documentId}-doc`;

export function copyText(content: CopyContent): string {
  return HEAD + JSON.stringify({ text: content.text, html: content.html });
}

export function readCopy(copy: string): CopyContent {
  if (!copy.startsWith(HEAD)) return { text: copy, html: "" };
  try {
    const parsed = JSON.parse(copy.slice(HEAD.length)) as Partial<CopyContent>;
    return { text: typeof parsed.text === "string" ? parsed.text : "", html: typeof parsed.html === "string" ? parsed.html : "" };
  } catch {
    return { text: "", html: "" };
  }
}

/** The stored form of a copy: sealed for a client, in the clear for the practice. */
export function storedCopy(sealed: SealedValues, db: Connection, clientId: string | null, documentId: string, copy: string): Promise<string> {
  if (clientId === null) return Promise.resolve(PLAIN + copy);
  return sealed.seal(db, { table: "clients", id: clientId }, "note", copyRecordId(documentId), copy);
}

/**
 * The copy as it was stored; null when it no longer opens (changed outside
 * the program). A copy locked by an old key generation fails as "old-key".
 */
export async function openedCopy(sealed: SealedValues, db: Connection, clientId: string | null, documentId: string, stored: string): Promise<string | null> {
  if (clientId === null) return stored.startsWith(PLAIN) ? stored.slice(PLAIN.length) : null;
  try {
    return await sealed.open(db, { table: "clients", id: clientId }, "note", copyRecordId(documentId), stored);
  } catch (error) {
    if (error instanceof UserError && error.code === "record") return null;
    throw error;
  }
}

/** What the intactness check hashes: the HTML, or the text of a copy that has no HTML. */
export const hashedPart = (content: CopyContent) => (content.html !== "" ? content.html : content.text);
