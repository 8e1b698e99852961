// Work on stored files that no single screen does: recordings deleted once
// their keeping ends, large pictures shrunk on request, and attachments still
// kept inside the database moved into the file store.
import { base64ToBytes, bytesToBase64 } from "../../core/base64";
import { transaction } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import type { PracticeScope } from "../scope";
import { Attachments, chunksOf, MEMORY_LIMIT, metaOwner, releaseChunks, type FileRow, type Meta } from "./attachments";
import { jpegName } from "./file-names";
import type { FileStore } from "./file-store";

/** Decodes, scales and encodes a picture; null when it cannot be decoded. */
export type ImageConverter = (bytes: Uint8Array, mime: string) => Promise<{ bytes: Uint8Array; mime: string } | null>;

export const fileUpkeepTexts = {
  expired: "nahrávka zmazaná po lehote",
  shrunk: (count: number, megabytes: number) => `${count} obrázkov zmenšených, ušetrené ${megabytes} MB`,
  migrated: (count: number) => `${count} príloh presunutých do úložiska súborov`,
  notVerified: "Presun prílohy sa nepodarilo overiť – pôvodná ostáva v databáze.",
};

const SHRINKABLE_TYPES = new Set(["image/jpeg", "image/png", "image/webp", "image/bmp"]);
const SHRINK_FROM = 1_048_576;
/** A shrunk picture replaces the old one only when it is at most this part of its size. */
const KEEP_RATIO = 0.8;

interface LegacyRow {
  readonly id: string;
  readonly client_id: string;
  readonly note_id: string | null;
  readonly kind: "file" | "photo" | "recording";
  readonly meta_sealed: string;
  readonly data_sealed: string;
  readonly consent_on: string | null;
  readonly delete_after: string | null;
  readonly created_at: string;
}

export class FileUpkeep {
  private readonly attachments: Attachments;

  constructor(
    private readonly scope: PracticeScope,
    private readonly store: FileStore,
  ) {
    this.attachments = new Attachments(scope, store);
  }

  /** Deletes every recording due on or before today, with its chunks. Returns how many went. */
  async purgeRecordings(): Promise<number> {
    if (this.scope.inspection !== null) return 0;
    const due = await this.scope.db.all<FileRow>("SELECT * FROM files WHERE kind = 'recording' AND delete_after IS NOT NULL AND delete_after <= ?", [this.scope.today()]);
    for (const row of due) {
      await transaction(this.scope.db, async (tx) => {
        await tx.run("DELETE FROM files WHERE id = ?", [row.id]);
        await this.scope.log("care.recording.expired", row.client_id, fileUpkeepTexts.expired, tx);
      });
      await releaseChunks(this.store, chunksOf(row));
    }
    return due.length;
  }

  /**
   * Shrinks the client pictures over 1 MB, largest first. A smaller picture
   * becomes a new file with the old one's dates and note; the old row goes.
   */
  async shrinkImages(convert: ImageConverter, progress: (done: number, total: number) => void = () => {}): Promise<number> {
    this.scope.requireEditable();
    const pictures = await this.shrinkable();
    let count = 0;
    let saved = 0;
    for (const [index, { row, meta }] of pictures.entries()) {
      progress(index, pictures.length);
      const input = base64ToBytes(await this.store.read(row.id));
      const result = await convert(input, meta.mime);
      input.fill(0);
      if (result === null || result.bytes.length > row.size * KEEP_RATIO) continue;
      const id = ulid(this.scope.clock);
      const name = result.mime === "image/jpeg" ? jpegName(meta.name) : meta.name;
      const imported = await this.store.importBytes(row.client_id!, id, name, result.mime, bytesToBase64(result.bytes));
      result.bytes.fill(0);
      await this.attachments.replace(row, id, { ...imported, name, mime: result.mime });
      await releaseChunks(this.store, chunksOf(row));
      count += 1;
      saved += row.size - imported.size;
    }
    progress(pictures.length, pictures.length);
    if (count > 0) await this.scope.log("files.shrink", null, fileUpkeepTexts.shrunk(count, Math.round(saved / 1_048_576)));
    return count;
  }

  /** How many pictures `shrinkImages` would look at, for its question. */
  async shrinkableCount(): Promise<number> {
    return (await this.shrinkable()).length;
  }

  /**
   * After unlock: the file store's garbage collection, then moving legacy
   * attachments. The user may already be adding files, so chunks too young
   * to belong to a finished import are spared: a collection that took every
   * unlisted chunk would delete those of an import still being written.
   */
  async upkeep(): Promise<void> {
    if (this.scope.inspection !== null) return;
    await this.store.gc(false);
    await this.migrateLegacy();
  }

  /** Moves attachments kept inside the database into the file store; the old copy goes only once the new one verifies. */
  async migrateLegacy(): Promise<number> {
    if (this.scope.inspection !== null) return 0;
    const rows = await this.scope.db.all<LegacyRow>("SELECT * FROM attachments WHERE data_sealed <> '' AND key_gen = 0 ORDER BY created_at, id");
    for (const row of rows) await this.migrateOne(row);
    if (rows.length > 0) await this.scope.log("files.migrate", null, fileUpkeepTexts.migrated(rows.length));
    return rows.length;
  }

  private async migrateOne(row: LegacyRow): Promise<void> {
    const [stored] = await this.scope.db.all<FileRow>("SELECT * FROM files WHERE id = ?", [row.id]);
    let valid = stored !== undefined && (await this.store.verify(row.id, stored.fingerprint).catch(() => false));
    if (stored !== undefined && !valid) {
      await this.scope.db.run("DELETE FROM files WHERE id = ?", [row.id]);
      await releaseChunks(this.store, chunksOf(stored));
    }
    if (!valid) {
      const owner = metaOwner(row.client_id);
      const meta = JSON.parse(await this.scope.sealed.open(this.scope.db, owner, "attachment", `${row.id}-m`, row.meta_sealed)) as { name?: string; mime?: string };
      const data = await this.scope.sealed.open(this.scope.db, owner, "attachment", `${row.id}-d`, row.data_sealed);
      const imported = await this.store.importBytes(row.client_id, row.id, meta.name ?? "", meta.mime ?? "", data);
      await this.scope.db.run(
        "INSERT INTO files (id, owner, client_id, note_id, kind, size, chunks, fingerprint, meta_sealed, consent_on, delete_after, created_at, key_gen) VALUES (?, 'client', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
        [row.id, row.client_id, row.note_id, row.kind, imported.size, JSON.stringify(imported.chunks), imported.fingerprint, row.meta_sealed, row.consent_on, row.delete_after, row.created_at],
      );
      valid = await this.store.verify(row.id, imported.fingerprint).catch(() => false);
    }
    if (!valid) throw new FieldError("file", fileUpkeepTexts.notVerified);
    await this.scope.db.run("UPDATE attachments SET data_sealed = '' WHERE id = ?", [row.id]);
  }

  /** Client pictures over 1 MB of a type the shrinker takes, largest first. */
  private async shrinkable(): Promise<{ row: FileRow; meta: Meta }[]> {
    const rows = await this.scope.db.all<FileRow>(
      "SELECT * FROM files WHERE owner = 'client' AND kind IN ('file','photo') AND size > ? AND size <= ? AND key_gen = 0 ORDER BY size DESC",
      [SHRINK_FROM, MEMORY_LIMIT],
    );
    const pictures: { row: FileRow; meta: Meta }[] = [];
    for (const row of rows) {
      if (!this.scope.isVisible(row.client_id!)) continue;
      const meta = await this.attachments.meta(row).catch(() => null);
      if (meta !== null && SHRINKABLE_TYPES.has(meta.mime)) pictures.push({ row, meta });
    }
    return pictures;
  }
}
