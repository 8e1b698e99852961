// A client's attachments: `files` rows whose bytes live in the core's file
// store. The row keeps the chunk list, the size, the fingerprint and the
// sealed name and type; this module never sees a decrypted file.
import { UserError } from "../../core/errors";
import { transaction } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import type { PracticeScope } from "../scope";
import type { FileStore, ImportedFile } from "./file-store";

export type AttachmentKind = "file" | "photo" | "recording";

export interface Attachment {
  readonly id: string;
  readonly kind: AttachmentKind;
  readonly size: number;
  readonly created_at: string;
  /** The sealed name, or the notice that an old key locks it. */
  readonly name: string;
  readonly mime: string;
}

export const attachmentTexts = {
  lockedName: "🔒 zamknuté starým heslom",
  unreadableName: "(názov sa nedá prečítať)",
  photo: "fotka",
  file: "súbor",
  duplicate: (name: string) => `Súbor „${name}“ už u klienta je.`,
  noClient: "Klient neexistuje.",
};

/** Names are kept to this many characters. */
const MOST_NAME = 160;

const LIST =
  "SELECT id, kind, size, meta_sealed, created_at, key_gen FROM files WHERE client_id = ? ORDER BY created_at DESC, id DESC";
const SAME_CONTENT = "SELECT id FROM files WHERE client_id = ? AND fingerprint = ? LIMIT 1";
const INSERT =
  "INSERT INTO files (id, owner, client_id, kind, size, chunks, fingerprint, meta_sealed, created_at) VALUES (?, 'client', ?, ?, ?, ?, ?, ?, ?)";

interface FileRow {
  readonly id: string;
  readonly kind: AttachmentKind;
  readonly size: number;
  readonly meta_sealed: string;
  readonly created_at: string;
  readonly key_gen: number;
}

interface Meta {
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

export class Attachments {
  constructor(
    private readonly scope: PracticeScope,
    private readonly store: FileStore,
  ) {}

  /** The client's attachments, newest first. */
  async list(clientId: string): Promise<Attachment[]> {
    if (!this.scope.isVisible(clientId)) return [];
    const rows = await this.scope.db.all<FileRow>(LIST, [clientId]);
    return Promise.all(rows.map((row) => this.shown(clientId, row)));
  }

  /**
   * Imports a file the user picked (or an edited copy the store reported)
   * for the client. The same content twice gives the row already there, and
   * the new chunks are released again.
   */
  async addFromPath(clientId: string, path: string): Promise<AddedFile> {
    this.scope.requireEditable();
    if ((await this.scope.db.all("SELECT 1 FROM clients WHERE id = ?", [clientId])).length === 0) {
      throw new FieldError("client", attachmentTexts.noClient);
    }
    const id = ulid(this.scope.clock);
    const imported = await this.store.importPath(path, clientId, id);
    const [same] = await this.scope.db.all<FileRow>(SAME_CONTENT, [clientId, imported.fingerprint]);
    if (same !== undefined) {
      await this.store.forget(imported.chunks).catch(() => 0);
      const existing = (await this.list(clientId)).find((file) => file.id === same.id);
      if (existing !== undefined) {
        return { attachment: existing, duplicate: true, recommendDelete: imported.recommend_delete, path: imported.path };
      }
    }
    const attachment = await this.insert(clientId, id, imported);
    return { attachment, duplicate: false, recommendDelete: imported.recommend_delete, path: imported.path };
  }

  private async insert(clientId: string, id: string, imported: ImportedFile): Promise<Attachment> {
    const name = [...imported.name].slice(0, MOST_NAME).join("");
    const kind: AttachmentKind = imported.mime.startsWith("image/") ? "photo" : "file";
    const meta = JSON.stringify({ name, mime: imported.mime });
    const sealed = await this.scope.sealed.seal(this.scope.db, { table: "clients", id: clientId }, "attachment", `${id}-m`, meta);
    const createdAt = this.scope.stamp();
    try {
      await transaction(this.scope.db, async (tx) => {
        await tx.run(INSERT, [id, clientId, kind, imported.size, JSON.stringify(imported.chunks), imported.fingerprint, sealed, createdAt]);
        await this.scope.log("care.attachment", clientId, kind === "photo" ? attachmentTexts.photo : attachmentTexts.file, tx);
      });
    } catch (error) {
      await this.store.forget(imported.chunks).catch(() => 0);
      throw error;
    }
    return { id, kind, size: imported.size, created_at: createdAt, name, mime: imported.mime };
  }

  private async shown(clientId: string, row: FileRow): Promise<Attachment> {
    const meta = await this.meta(clientId, row);
    return { id: row.id, kind: row.kind, size: row.size, created_at: row.created_at, name: meta.name, mime: meta.mime };
  }

  private async meta(clientId: string, row: FileRow): Promise<Meta> {
    try {
      const text = await this.scope.sealed.open(this.scope.db, { table: "clients", id: clientId }, "attachment", `${row.id}-m`, row.meta_sealed);
      const parsed = JSON.parse(text) as Partial<Meta>;
      return { name: typeof parsed.name === "string" ? parsed.name : "", mime: typeof parsed.mime === "string" ? parsed.mime : "" };
    } catch (error) {
      const locked = error instanceof UserError && error.code === "old-key";
      return { name: locked ? attachmentTexts.lockedName : attachmentTexts.unreadableName, mime: "" };
    }
  }
}
