// The JEX archive of the whole practice, for notes programs: a folder per
// client folder, a folder per client, a note per record in date order with
// links to its attachments, and every attachment as a resource. Attachments
// not tied to a record go into one note "Prílohy" of their client.
import { base64ToBytes } from "../../core/base64";
import { counted, type PluralForms } from "../../core/plural";
import { slovakDate } from "../calendar/wall-time";
import type { FileStore } from "../files/file-store";
import type { Practice } from "../practice";
import type { Vocabulary } from "../vocabulary";
import { itemText, type Item } from "./item-format";
import { folderItem, itemId, noteItem, resourceEntry, resourceItem, resourceLink } from "./jex-items";
import { jexSource, type JexSource, type SourceAttachment, type SourceClient } from "./jex-source";
import { TarWriter } from "./tar-writer";

export const leaveJexTexts = {
  attachmentsTitle: "Prílohy",
  defaultKindTitle: "Zápis",
  fileName: (today: string) => `talvoris-pre-lumeko-joplin-${today}.jex`,
  logDetail: (counts: JexCounts, words: Vocabulary) => `${counts.clients} ${words.many.gen}, ${counts.notes} záznamov, ${counts.attachments} príloh`,
  /** What the saved file holds, for the warning before saving. */
  contents: (words: Vocabulary, healthData: boolean) => `mená ${words.many.gen}, ich ${words.record === "zápis" ? "zápisy" : "záznamy"} a prílohy${healthData ? " (údaje o zdraví)" : ""}`,
  progress: (step: JexProgress) => `${step.phase === "notes" ? "Otvárajú sa záznamy" : "Čítajú sa prílohy"}: ${step.done} z ${step.total}`,
  result: (counts: JexCounts, words: Vocabulary) => {
    const records: PluralForms = words.record === "zápis" ? ["zápis", "zápisy", "zápisov"] : ["záznam", "záznamy", "záznamov"];
    const clients = counted(counts.clients, [words.one.nom, words.many.nom, words.many.gen]);
    return `V archíve: ${clients}, ${counted(counts.notes, records)}, ${counted(counts.attachments, ["príloha", "prílohy", "príloh"])}.`;
  },
  skipped: (names: readonly string[]) => `Tieto prílohy sa nedali prečítať a v archíve nie sú: ${names.join(", ")}.`,
};

export interface JexCounts {
  readonly clients: number;
  readonly notes: number;
  readonly attachments: number;
}

export interface JexArchive {
  readonly name: string;
  readonly bytes: Uint8Array;
  readonly counts: JexCounts;
  /** Names of attachments that could not be read and are missing from the archive. */
  readonly skipped: readonly string[];
}

export interface JexProgress {
  readonly phase: "notes" | "attachments";
  readonly done: number;
  readonly total: number;
}

export interface JexOptions {
  readonly words: Vocabulary;
  /** The moment the archive is made: every entry's modification time. */
  readonly now: Date;
  /** An attachment's content. */
  readonly read: (fileId: string) => Promise<Uint8Array>;
  readonly progress?: (progress: JexProgress) => void;
}

const MIDDAY = 12;

const LOCAL = /^(\d{4})-(\d\d)-(\d\d)(?:T(\d\d):(\d\d)(?::(\d\d))?)?$/;

/** A stored local date or stamp as ISO 8601 in UTC, a date alone at noon; `fallback` when the text is neither. */
function isoTime(local: string, fallback: Date): string {
  const match = LOCAL.exec(local);
  if (match === null) return fallback.toISOString();
  const [year, month, day, hours, minutes, seconds] = match.slice(1).map((part) => (part === undefined ? null : Number(part)));
  return new Date(year!, month! - 1, day!, hours ?? MIDDAY, minutes ?? 0, seconds ?? 0).toISOString();
}

/** The extension of the name when it has a plain one, else of the type, else "bin". */
function extensionOf(name: string, mime: string): string {
  const own = /\.([A-Za-z0-9]{1,8})$/.exec(name);
  if (own !== null) return own[1]!.toLowerCase();
  const subtype = /^[a-z]+\/([a-z0-9]{1,8})$/.exec(mime.toLowerCase());
  if (subtype === null) return "bin";
  return subtype[1] === "jpeg" ? "jpg" : subtype[1]!;
}

const encoder = new TextEncoder();

/** Builds the archive of the practice; the caller saves it and then logs it with `logJexExport`. */
export async function buildLeaveJex(practice: Practice, store: FileStore, progress?: (progress: JexProgress) => void): Promise<JexArchive> {
  const source = await jexSource(practice, (done, total) => progress?.({ phase: "notes", done, total }));
  const read = async (fileId: string) => base64ToBytes(await store.read(fileId));
  const archive = await writeJex(source, { words: practice.words, now: practice.clock.now(), read, ...(progress === undefined ? {} : { progress }) });
  return { ...archive, name: leaveJexTexts.fileName(practice.today()) };
}

export function logJexExport(practice: Practice, counts: JexCounts): Promise<void> {
  return practice.log("export.jex", null, leaveJexTexts.logDetail(counts, practice.words));
}

/** The archive of what was read; its name is the caller's. */
export async function writeJex(source: JexSource, options: JexOptions): Promise<Omit<JexArchive, "name">> {
  const writer = new JexWriter(options, source.clients.reduce((sum, client) => sum + client.attachments.length, 0));
  const folderIds = new Map<string, string>();
  for (const folder of source.folders) {
    const id = writer.folder(folder.name, folder.parentId === null ? "" : (folderIds.get(folder.parentId) ?? ""), folder.createdAt);
    folderIds.set(folder.id, id);
  }
  for (const client of source.clients) {
    await writer.client(client, client.folderId === null ? "" : (folderIds.get(client.folderId) ?? ""));
  }
  return writer.finish(source.clients.length, source.skipped);
}

class JexWriter {
  private readonly tar: TarWriter;
  private readonly skipped: string[] = [];
  private notes = 0;
  private attachments = 0;
  private read = 0;

  constructor(
    private readonly options: JexOptions,
    private readonly total: number,
  ) {
    this.tar = new TarWriter(options.now);
  }

  /** Adds a folder; resolves with its item id. */
  folder(title: string, parentId: string, createdAt: string): string {
    const id = itemId();
    const time = this.time(createdAt);
    this.item(id, folderItem({ id, title, parentId, created: time, updated: time }));
    return id;
  }

  /** The client's folder, its records in date order, and then the note of its loose attachments. */
  async client(client: SourceClient, parentId: string): Promise<void> {
    const notebook = this.folder(client.name, parentId, client.createdAt);
    const noteIds = new Set(client.notes.map((note) => note.id));
    const links = new Map<string, string[]>();
    const loose: { attachment: SourceAttachment; link: string }[] = [];
    for (const attachment of client.attachments) {
      const link = await this.resource(attachment);
      if (link === null) continue;
      if (attachment.noteId !== null && noteIds.has(attachment.noteId)) links.set(attachment.noteId, [...(links.get(attachment.noteId) ?? []), link]);
      else loose.push({ attachment, link });
    }
    for (const note of client.notes) {
      const id = itemId();
      const created = this.time(note.date);
      const updated = LOCAL.test(note.updatedAt) ? this.time(note.updatedAt) : created;
      const title = `${this.options.words.kindTitles[note.kind] ?? leaveJexTexts.defaultKindTitle} · ${slovakDate(note.date)}`;
      const body = [note.text, (links.get(note.id) ?? []).join("\n")].filter((part) => part !== "").join("\n\n");
      this.item(id, noteItem({ id, parentId: notebook, title, body, created, updated, talvoris: { kind: note.kind } }));
      this.notes += 1;
    }
    if (loose.length === 0) return;
    const id = itemId();
    this.item(
      id,
      noteItem({
        id,
        parentId: notebook,
        title: leaveJexTexts.attachmentsTitle,
        body: loose.map((entry) => entry.link).join("\n"),
        created: this.time(loose[0]!.attachment.createdAt),
        updated: this.time(loose[loose.length - 1]!.attachment.createdAt),
        talvoris: { attachments_only: true },
      }),
    );
  }

  finish(clients: number, skippedBefore: readonly string[]): Omit<JexArchive, "name"> {
    return { bytes: this.tar.finish(), counts: { clients, notes: this.notes, attachments: this.attachments }, skipped: [...skippedBefore, ...this.skipped] };
  }

  /** Adds the attachment's content and its item; the link to it, or null when its content cannot be read. */
  private async resource(attachment: SourceAttachment): Promise<string | null> {
    const content = await this.options.read(attachment.id).catch(() => null);
    this.options.progress?.({ phase: "attachments", done: (this.read += 1), total: this.total });
    if (content === null) {
      this.skipped.push(attachment.name);
      return null;
    }
    const id = itemId();
    const extension = extensionOf(attachment.name, attachment.mime);
    const mime = attachment.mime === "" ? "application/octet-stream" : attachment.mime;
    const time = this.time(attachment.createdAt);
    this.tar.add(resourceEntry(id, extension), content);
    this.item(id, resourceItem({ id, name: attachment.name, mime, extension, size: content.length, created: time, updated: time }));
    this.attachments += 1;
    return resourceLink(attachment.name, id, mime);
  }

  /** A stored time as the archive writes it; a missing one is the archive's own time. */
  private time(local: string): string {
    return isoTime(local, this.options.now);
  }

  private item(id: string, item: Item): void {
    this.tar.add(`${id}.md`, encoder.encode(itemText(item)));
  }
}
