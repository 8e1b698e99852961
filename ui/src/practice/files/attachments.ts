// Stored files: a client's attachments and the practice's library. Each is a
// `files` row whose bytes live in the core's file store; the row keeps the
// chunk list, the size, the fingerprint and the sealed name and type. This
// module never sees a decrypted file.
import { UserError } from "../../core/errors";
import { addDays } from "../calendar/wall-time";
import { parseCareSettings } from "../care/care-settings";
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import { isDate } from "../local-time";
import { PRACTICE_OWNER, type Owner } from "../sealed";
import type { PracticeScope } from "../scope";
import { cleanedName, cutName } from "./file-names";
import type { FileStore, ImportedFile } from "./file-store";

export type AttachmentKind = "file" | "photo" | "recording" | "template";

export interface Attachment {
  readonly id: string;
  readonly client_id: string | null;
  readonly note_id: string | null;
  readonly kind: AttachmentKind;
  readonly size: number;
  readonly created_at: string;
  readonly consent_on: string | null;
  readonly delete_after: string | null;
  /** The sealed name, or the notice that an old key locks it. */
  readonly name: string;
  readonly mime: string;
}

export const attachmentTexts = {
  lockedName: "🔒 zamknuté starým heslom",
  unreadableName: "(názov sa nedá prečítať)",
  photo: "fotka",
  file: "súbor",
  attachment: "príloha",
  recording: "nahrávka",
  libraryFile: "súbor knižnice",
  duplicate: (name: string) => `Súbor „${name}“ už u klienta je.`,
  duplicateInLibrary: (name: string) => `Súbor „${name}“ už v knižnici je.`,
  noClient: "Klient neexistuje.",
  noFile: "Súbor neexistuje.",
  libraryOnly: "Do knižnice patria len súbory bez údajov klientov.",
  tooLarge: "Súbor je väčší ako 25 MB – pridajte ho tlačidlom Pridať súbor.",
  noName: "Napíšte názov súboru.",
  consent: (coach: boolean) => `Nahrávku ${coach ? "stretnutia" : "sedenia"} možno uložiť len so súhlasom klienta – zapíšte dátum súhlasu.`,
  keepAtMost: (days: number) => `Nahrávku možno uchovať najviac ${days} dní od dnes.`,
  recordingLog: (consent: string, deleteAfter: string) => `súhlas ${consent}, zmaže sa ${deleteAfter}`,
};

/** The largest file added from memory: 25 MB, measured on its Base64 text. */
export const MEMORY_LIMIT = 26_214_400;

export interface FileRow {
  readonly id: string;
  readonly owner: "client" | "library";
  readonly client_id: string | null;
  readonly note_id: string | null;
  readonly kind: AttachmentKind;
  readonly size: number;
  readonly chunks: string;
  readonly fingerprint: string;
  readonly meta_sealed: string;
  readonly consent_on: string | null;
  readonly delete_after: string | null;
  readonly created_at: string;
  readonly key_gen: number;
}

export interface Meta {
  readonly name: string;
  readonly mime: string;
}

/** A file added: the new row, or the one that already held the same content. */
export interface AddedFile {
  readonly attachment: Attachment;
  readonly duplicate: boolean;
  readonly recommendDelete: boolean;
  readonly path: string;
}

export interface FileOptions {
  /** Chosen by the screen; otherwise a picture is a photo and anything else a file. */
  readonly kind?: AttachmentKind;
  readonly noteId?: string | null;
  /** A recording's consent date. */
  readonly consentOn?: string | null;
  /** A recording's deletion date; by default today + the practice's recording days. */
  readonly deleteAfter?: string | null;
}

/** What the file store holds for a new row, with the name and type to seal. */
export type StoredContent = Pick<ImportedFile, "chunks" | "size" | "fingerprint" | "name" | "mime">;

type NewRow = Pick<Attachment, "id" | "client_id" | "note_id" | "kind" | "consent_on" | "delete_after" | "created_at">;

export interface MemoryFile extends FileOptions {
  readonly name: string;
  readonly mime: string;
  readonly base64: string;
}

const ROW = "SELECT * FROM files WHERE id = ?";
const CLIENT_FILES = "SELECT * FROM files WHERE client_id = ? ORDER BY created_at DESC, id DESC";
const LIBRARY_FILES = "SELECT * FROM files WHERE owner = 'library' ORDER BY created_at DESC, id DESC";
const SAME_CLIENT_CONTENT = "SELECT id FROM files WHERE client_id = ? AND fingerprint = ? LIMIT 1";
const SAME_LIBRARY_CONTENT = "SELECT id FROM files WHERE owner = 'library' AND fingerprint = ? LIMIT 1";
const INSERT =
  "INSERT INTO files (id, owner, client_id, note_id, kind, size, chunks, fingerprint, meta_sealed, consent_on, delete_after, created_at, key_gen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)";

/** The key that seals a file's name: its client's, or the practice's for the library. */
export function metaOwner(clientId: string | null): Owner {
  return clientId === null ? PRACTICE_OWNER : { table: "clients", id: clientId };
}

export const metaRecordId = (id: string) => `${id}-m`;

export const chunksOf = (row: Pick<FileRow, "chunks">): string[] => JSON.parse(row.chunks) as string[];

/**
 * Releases chunks no row lists any more. A failure leaves them for the file
 * store's garbage collection, which finds unlisted chunks on its own.
 */
export async function releaseChunks(store: FileStore, chunks: readonly string[]): Promise<void> {
  try {
    await store.forget(chunks);
  } catch (error) {
    console.warn("Kúsky súborov sa zatiaľ neuvoľnili, upratanie úložiska ich zmaže neskôr.", error instanceof UserError ? error.code : "");
  }
}

export class Attachments {
  constructor(
    private readonly scope: PracticeScope,
    private readonly store: FileStore,
  ) {}

  /** The client's attachments (or with null the library's files), newest first. */
  async list(clientId: string | null): Promise<Attachment[]> {
    if (clientId !== null && !this.scope.isVisible(clientId)) return [];
    const rows = clientId === null ? await this.scope.db.all<FileRow>(LIBRARY_FILES) : await this.scope.db.all<FileRow>(CLIENT_FILES, [clientId]);
    return Promise.all(rows.map((row) => this.shown(row)));
  }

  /** Every client file the practice may show, with its name. */
  async all(): Promise<Attachment[]> {
    const rows = await this.scope.db.all<FileRow>("SELECT * FROM files WHERE owner = 'client' ORDER BY created_at, id");
    return Promise.all(rows.filter((row) => this.scope.isVisible(row.client_id!)).map((row) => this.shown(row)));
  }

  async count(clientId: string): Promise<number> {
    if (!this.scope.isVisible(clientId)) return 0;
    const [row] = await this.scope.db.all<{ count: number }>("SELECT count(*) AS count FROM files WHERE client_id = ?", [clientId]);
    return row?.count ?? 0;
  }

  /** Every chunk of the client's files, for releasing them once the client is deleted. */
  async clientChunks(clientId: string): Promise<string[]> {
    const rows = await this.scope.db.all<Pick<FileRow, "chunks">>("SELECT chunks FROM files WHERE client_id = ?", [clientId]);
    return rows.flatMap(chunksOf);
  }

  /** Releases chunks no row lists any more. */
  forgetChunks(chunks: readonly string[]): Promise<void> {
    return releaseChunks(this.store, chunks);
  }

  /** The stored row of a file the practice may show. */
  async row(id: string, db: Connection = this.scope.db): Promise<FileRow> {
    const [row] = await db.all<FileRow>(ROW, [id]);
    if (row === undefined || (row.client_id !== null && !this.scope.isVisible(row.client_id))) throw new FieldError("file", attachmentTexts.noFile);
    return row;
  }

  async attachment(id: string): Promise<Attachment> {
    return this.shown(await this.row(id));
  }

  /** The file's bytes as Base64 (at most 25 MiB). */
  async read(id: string): Promise<string> {
    await this.row(id);
    return this.store.read(id);
  }

  /**
   * Imports a file the user picked (or an edited copy the store reported)
   * for the client, or with null into the library. The same content twice
   * for the same owner gives the row already there, and the new chunks are
   * released again at once.
   */
  async addFromPath(clientId: string | null, path: string, options: FileOptions = {}): Promise<AddedFile> {
    const checked = await this.checkNew(clientId, options);
    const id = ulid(this.scope.clock);
    const imported = await this.store.importPath(path, clientId ?? PRACTICE_OWNER.id, id);
    const [same] =
      clientId === null
        ? await this.scope.db.all<{ id: string }>(SAME_LIBRARY_CONTENT, [imported.fingerprint])
        : await this.scope.db.all<{ id: string }>(SAME_CLIENT_CONTENT, [clientId, imported.fingerprint]);
    if (same !== undefined) {
      await releaseChunks(this.store, imported.chunks);
      return { attachment: await this.attachment(same.id), duplicate: true, recommendDelete: imported.recommend_delete, path: imported.path };
    }
    const attachment = await this.insert(clientId, id, imported, { ...options, ...checked });
    return { attachment, duplicate: false, recommendDelete: imported.recommend_delete, path: imported.path };
  }

  /** Stores bytes held in memory (Base64), such as a pasted picture or a recording. */
  async addBytes(clientId: string | null, file: MemoryFile): Promise<Attachment> {
    const checked = await this.checkNew(clientId, file);
    if (Math.floor((file.base64.length * 3) / 4) > MEMORY_LIMIT) throw new FieldError("size", attachmentTexts.tooLarge);
    const id = ulid(this.scope.clock);
    const imported = await this.store.importBytes(clientId ?? PRACTICE_OWNER.id, id, cutName(file.name), file.mime, file.base64);
    return this.insert(clientId, id, { ...imported, name: file.name, mime: file.mime }, { ...file, ...checked });
  }

  /** Cleans the new name, keeps the old extension when the new name has none, and seals it again when it changed. */
  async rename(id: string, name: string): Promise<Attachment> {
    this.scope.requireEditable();
    return transaction(this.scope.db, async (tx) => {
      const row = await this.row(id, tx);
      const meta = await this.meta(row, tx);
      const cleaned = cleanedName(name, meta.name);
      if (cleaned === "") throw new FieldError("name", attachmentTexts.noName);
      if (cleaned !== meta.name) {
        const sealed = await this.sealMeta(tx, row.client_id, id, { name: cleaned, mime: meta.mime });
        await tx.run("UPDATE files SET meta_sealed = ?, key_gen = 0 WHERE id = ?", [sealed, id]);
        if (row.owner === "library") await this.scope.log("library.rename", null, attachmentTexts.libraryFile, tx);
        else await this.scope.log("care.attachment.rename", row.client_id, attachmentTexts.attachment, tx);
      }
      return this.shownWith(row, { name: cleaned, mime: meta.mime });
    });
  }

  /** Deletes the row, then releases its chunks. */
  async delete(id: string): Promise<void> {
    this.scope.requireEditable();
    const row = await transaction(this.scope.db, async (tx) => {
      const found = await this.row(id, tx);
      await tx.run("DELETE FROM files WHERE id = ?", [id]);
      if (found.owner === "library") await this.scope.log("library.delete", null, attachmentTexts.libraryFile, tx);
      else await this.scope.log("care.attachment.delete", found.client_id, found.kind === "recording" ? attachmentTexts.recording : attachmentTexts.attachment, tx);
      return found;
    });
    await releaseChunks(this.store, chunksOf(row));
  }

  async meta(row: FileRow, db: Connection = this.scope.db): Promise<Meta> {
    const text = await this.scope.sealed.open(db, metaOwner(row.client_id), "attachment", metaRecordId(row.id), row.meta_sealed);
    const parsed = JSON.parse(text) as Partial<Meta>;
    return { name: typeof parsed.name === "string" ? parsed.name : "", mime: typeof parsed.mime === "string" ? parsed.mime : "" };
  }

  sealMeta(db: Connection, clientId: string | null, id: string, meta: Meta): Promise<string> {
    return this.scope.sealed.seal(db, metaOwner(clientId), "attachment", metaRecordId(id), JSON.stringify({ name: cutName(meta.name), mime: meta.mime }));
  }

  /** Inserts the row of an imported file; should that fail, the new chunks are released again. */
  async insert(clientId: string | null, id: string, imported: StoredContent, options: FileOptions): Promise<Attachment> {
    const kind: AttachmentKind = options.kind ?? (imported.mime.startsWith("image/") ? "photo" : "file");
    const recording = kind === "recording";
    const row: NewRow = {
      id,
      client_id: clientId,
      note_id: options.noteId ?? null,
      kind,
      consent_on: recording ? (options.consentOn ?? null) : null,
      delete_after: recording ? (options.deleteAfter ?? null) : null,
      created_at: this.scope.stamp(),
    };
    await this.writeRow(row, imported, (tx) => this.logAdded(tx, clientId, kind, row.consent_on, row.delete_after));
    return { ...row, size: imported.size, name: cutName(imported.name), mime: imported.mime };
  }

  /** Puts new content in place of a file: a new row with the old one's note, kind and dates; the old row goes. */
  async replace(old: FileRow, id: string, imported: StoredContent): Promise<void> {
    const { note_id, kind, consent_on, delete_after, created_at, client_id } = old;
    await this.writeRow({ id, client_id, note_id, kind, consent_on, delete_after, created_at }, imported, (tx) =>
      tx.run("DELETE FROM files WHERE id = ?", [old.id]).then(() => undefined),
    );
  }

  private async writeRow(row: NewRow, imported: StoredContent, alongside: (tx: Connection) => Promise<void>): Promise<void> {
    try {
      await transaction(this.scope.db, async (tx) => {
        const sealed = await this.sealMeta(tx, row.client_id, row.id, imported);
        await tx.run(INSERT, [
          row.id,
          row.client_id === null ? "library" : "client",
          row.client_id,
          row.note_id,
          row.kind,
          imported.size,
          JSON.stringify(imported.chunks),
          imported.fingerprint,
          sealed,
          row.consent_on,
          row.delete_after,
          row.created_at,
        ]);
        await alongside(tx);
      });
    } catch (error) {
      await releaseChunks(this.store, imported.chunks);
      throw error;
    }
  }

  private async logAdded(tx: Connection, clientId: string | null, kind: AttachmentKind, consentOn: string | null, deleteAfter: string | null): Promise<void> {
    if (clientId === null) return this.scope.log("library.add", null, attachmentTexts.libraryFile, tx);
    if (kind === "recording") return this.scope.log("care.recording", clientId, attachmentTexts.recordingLog(consentOn ?? "", deleteAfter ?? ""), tx);
    return this.scope.log("care.attachment", clientId, kind === "photo" ? attachmentTexts.photo : attachmentTexts.file, tx);
  }

  /** The checks before anything is imported; a recording's dates come back settled. */
  private async checkNew(clientId: string | null, options: FileOptions): Promise<{ consentOn?: string; deleteAfter?: string }> {
    this.scope.requireEditable();
    if (clientId === null) {
      if (options.kind !== undefined && options.kind !== "file" && options.kind !== "template") throw new FieldError("kind", attachmentTexts.libraryOnly);
      // The file store seals library files with the practice key, made here on first need.
      await this.scope.sealed.ownerKey(this.scope.db, PRACTICE_OWNER);
      return {};
    }
    const [client] = await this.scope.db.all("SELECT 1 FROM clients WHERE id = ?", [clientId]);
    if (client === undefined || !this.scope.isVisible(clientId)) throw new FieldError("client", attachmentTexts.noClient);
    if (options.kind === "template") throw new FieldError("kind", attachmentTexts.libraryOnly);
    if (options.kind !== "recording") return {};
    const today = this.scope.today();
    const consentOn = options.consentOn ?? "";
    if (!isDate(consentOn) || consentOn > today) throw new FieldError("consent", attachmentTexts.consent(this.scope.coach));
    const days = parseCareSettings(this.scope.current.care).recording_days;
    const latest = addDays(today, days);
    const deleteAfter = options.deleteAfter ?? latest;
    // A date set by hand may shorten the keeping, never stretch it past the practice's limit.
    if (!isDate(deleteAfter) || deleteAfter > latest) throw new FieldError("deleteAfter", attachmentTexts.keepAtMost(days));
    return { consentOn, deleteAfter };
  }

  private async shown(row: FileRow): Promise<Attachment> {
    try {
      return this.shownWith(row, await this.meta(row));
    } catch (error) {
      const locked = error instanceof UserError && error.code === "old-key";
      return this.shownWith(row, { name: locked ? attachmentTexts.lockedName : attachmentTexts.unreadableName, mime: "" });
    }
  }

  private shownWith(row: FileRow, meta: Meta): Attachment {
    const { id, client_id, note_id, kind, size, created_at, consent_on, delete_after } = row;
    return { id, client_id, note_id, kind, size, created_at, consent_on, delete_after, ...meta };
  }
}
