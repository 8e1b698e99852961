// Records found in a JEX archive from a notes program: every note, grouped by
// the notebook that holds it (its title names the client), dated by when it
// was written, with the resources it links carried along as attachments.
import { UserError } from "../../core/errors";
import { localDate } from "../local-time";
import type { FoundAttachment, FoundRecord, FoundRecords } from "../record-import/found-record";
import { NOTE_KINDS, type NoteKind } from "../vocabulary";
import { ITEM_TYPE, parseItem, type ParsedItem } from "./item-format";
import { readTar, type TarEntry } from "./tar-reader";

export const jexImportTexts = {
  tooLarge: (size: string) => `Súbor má ${size} – archív väčší ako 2 GB sa nedá načítať.`,
  unreadable: "položka sa nedá prečítať.",
  encrypted: "poznámka je v programe zašifrovaná, jej text sa nedá prečítať.",
  noDate: "poznámka nemá platný dátum.",
  missingResource: (name: string) => `príloha „${name}“ v archíve chýba.`,
  attachment: (name: string) => `[príloha: ${name}]`,
};

/** Archives larger than this are refused before they are read. */
export const MOST_JEX_BYTES = 2 * 1024 * 1024 * 1024;

// The label is bounded, so a line full of "[" costs no more than its length.
const LINK = /(!?)\[([^\]\n]{0,1000})\]\(:\/([0-9a-fA-F]{32})\)/g;
const LINK_LINE = /^!?\[[^\]\n]{0,1000}\]\(:\/([0-9a-fA-F]{32})\)$/;
// A note's text is never this long; decoding a larger entry could exhaust the page.
const MOST_ITEM_BYTES = 64 * 1024 * 1024;
// Notebooks nest; a damaged archive may make them a circle, followed this far.
const MOST_DEPTH = 32;

/** Refuses an archive too large to read, naming its size. */
export function checkJexSize(size: number): void {
  if (size > MOST_JEX_BYTES) throw new UserError("other", jexImportTexts.tooLarge(sizeText(size)));
}

/** The records of a picked archive: its size is checked before a byte is read. */
export async function foundInJexFile(file: { readonly size: number; readonly path: string }, read: (path: string) => Promise<Uint8Array>): Promise<FoundRecords> {
  checkJexSize(file.size);
  return foundInJex(await read(file.path));
}

function sizeText(size: number): string {
  return `${(size / 1024 ** 3).toLocaleString("sk", { maximumFractionDigits: 1 })} GB`;
}

interface Archive {
  readonly notes: ParsedItem[];
  readonly folders: Map<string, ParsedItem>;
  readonly resources: Map<string, ParsedItem>;
  /** Resource id → its content. */
  readonly contents: Map<string, Uint8Array>;
  readonly problems: string[];
}

const decoder = new TextDecoder();

/** The records of a JEX archive; a damaged or incomplete archive is refused with its message. */
export function foundInJex(bytes: Uint8Array): FoundRecords {
  const archive = sortedEntries(readTar(bytes));
  const records: FoundRecord[] = [];
  for (const note of archive.notes) {
    const found = foundRecord(note, archive);
    if (typeof found === "string") archive.problems.push(`${note.title}: ${found}`);
    else records.push(found);
  }
  return { records, problems: archive.problems };
}

/** Items by type and resource contents by id; entry names are only looked at, never followed. */
function sortedEntries(entries: readonly TarEntry[]): Archive {
  const archive: Archive = { notes: [], folders: new Map(), resources: new Map(), contents: new Map(), problems: [] };
  for (const entry of entries) {
    const segments = entry.name.split("/");
    const base = segments[segments.length - 1]!;
    if (segments[segments.length - 2] === "resources") {
      archive.contents.set(base.split(".")[0]!.toLowerCase(), entry.data);
      continue;
    }
    if (!base.endsWith(".md")) continue;
    const item = entry.data.length > MOST_ITEM_BYTES ? null : parseItem(decoder.decode(entry.data));
    if (item === null) {
      archive.problems.push(`${entry.name}: ${jexImportTexts.unreadable}`);
      continue;
    }
    const id = item.properties.get("id")!.toLowerCase();
    const type = Number(item.properties.get("type_"));
    if (type === ITEM_TYPE.note && !isDeleted(item)) archive.notes.push(item);
    else if (type === ITEM_TYPE.folder && !isDeleted(item)) archive.folders.set(id, item);
    else if (type === ITEM_TYPE.resource) archive.resources.set(id, item);
  }
  return archive;
}

const isDeleted = (item: ParsedItem) => Number(item.properties.get("deleted_time") ?? "0") > 0;

function foundRecord(note: ParsedItem, archive: Archive): FoundRecord | string {
  if (note.properties.get("encryption_applied") === "1") return jexImportTexts.encrypted;
  const date = noteDate(note);
  if (date === null) return jexImportTexts.noDate;
  const ours = talvorisData(note);
  const attachments: FoundAttachment[] = [];
  const carried = new Set<string>();
  for (const id of linkedResources(note.body, archive)) {
    const resource = archive.resources.get(id)!;
    const name = resourceName(resource, id);
    const bytes = archive.contents.get(id);
    if (bytes === undefined) {
      archive.problems.push(`${note.title}: ${jexImportTexts.missingResource(name)}`);
      continue;
    }
    attachments.push({ name, mime: resource.properties.get("mime") || "application/octet-stream", bytes });
    carried.add(id);
  }
  const notebooks = notebookTitles(note, archive);
  return {
    source: notebooks.length === 0 ? note.title : `${notebooks[0]} › ${note.title}`,
    date,
    kind: ours?.kind ?? "note",
    text: readableText(note.body, ours !== null, carried, archive),
    nameSources: [...notebooks, note.title].filter((text) => text.trim() !== ""),
    attachments,
  };
}

/** The local day the note was written: its own creation time, else the item's. */
function noteDate(note: ParsedItem): string | null {
  for (const key of ["user_created_time", "created_time"]) {
    const value = note.properties.get(key) ?? "";
    const moment = /^\d+$/.test(value) ? new Date(Number(value)) : new Date(value);
    if (value !== "" && value !== "0" && !Number.isNaN(moment.getTime())) return localDate(moment);
  }
  return null;
}

/** What a note written by this program says about itself; null for any other note. */
function talvorisData(note: ParsedItem): { kind: NoteKind } | null {
  try {
    const data = JSON.parse(note.properties.get("application_data") ?? "") as { talvoris?: { kind?: unknown } };
    if (typeof data !== "object" || data === null || typeof data.talvoris !== "object" || data.talvoris === null) return null;
    const kind = data.talvoris.kind;
    return { kind: NOTE_KINDS.includes(kind as NoteKind) ? (kind as NoteKind) : "note" };
  } catch {
    return null;
  }
}

/** The ids of the resources the body links, each once, in order. */
function linkedResources(body: string, archive: Archive): string[] {
  const ids = [...body.matchAll(LINK)].map((match) => match[3]!.toLowerCase());
  return [...new Set(ids)].filter((id) => archive.resources.has(id));
}

function resourceName(resource: ParsedItem, id: string): string {
  const extension = resource.properties.get("file_extension") ?? "";
  return resource.properties.get("filename") || resource.title || (extension === "" ? id : `${id}.${extension}`);
}

/** The notebook holding the note, then the ones around it, nearest first. */
function notebookTitles(note: ParsedItem, archive: Archive): string[] {
  const titles: string[] = [];
  const seen = new Set<string>();
  let parent = (note.properties.get("parent_id") ?? "").toLowerCase();
  while (parent !== "" && !seen.has(parent) && titles.length < MOST_DEPTH) {
    const folder = archive.folders.get(parent);
    if (folder === undefined) break;
    seen.add(parent);
    titles.push(folder.title);
    parent = (folder.properties.get("parent_id") ?? "").toLowerCase();
  }
  return titles;
}

/**
 * The body with its links readable. Our own archives end a note with a block
 * of links to its attachments: those travel as attachments, so the block goes.
 */
function readableText(body: string, ours: boolean, carried: ReadonlySet<string>, archive: Archive): string {
  let text = body;
  if (ours) {
    const cut = text.lastIndexOf("\n\n");
    const block = text.slice(cut < 0 ? 0 : cut + 2).split("\n");
    const linksOnly = block.every((line) => {
      const match = LINK_LINE.exec(line);
      return match !== null && carried.has(match[1]!.toLowerCase());
    });
    if (linksOnly) text = cut < 0 ? "" : text.slice(0, cut);
  }
  return text.replace(LINK, (link, _image: string, label: string, id: string) =>
    archive.resources.has(id.toLowerCase()) ? jexImportTexts.attachment(label) : label === "" ? link : label,
  );
}
