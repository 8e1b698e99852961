// The core's encrypted file store as the practice uses it: files are picked
// in the system's dialog, imported into encrypted chunks, opened in other
// programs through private copies, and released when no row lists them.
import type { CommandCall } from "../core-ports";

/** What an import stored, and where it came from. */
export interface ImportedFile {
  readonly chunks: readonly string[];
  readonly size: number;
  readonly fingerprint: string;
  readonly name: string;
  readonly mime: string;
  readonly path: string;
  /** The source lies in Downloads or on the desktop: a stray copy the user may want gone. */
  readonly recommend_delete: boolean;
}

/** What a file restored from backup chunks stored: its new store chunks, size and fingerprint. */
export interface RestoredFile {
  readonly chunks: readonly string[];
  readonly size: number;
  readonly fingerprint: string;
}

export interface ChangedCopy {
  readonly file_id: string;
  readonly path: string;
}

export interface FileStore {
  /** Paths the user chose; empty when the dialog was cancelled. */
  pick(extensions: readonly string[] | null): Promise<string[]>;
  importPath(path: string, ownerId: string, fileId: string): Promise<ImportedFile>;
  importBytes(ownerId: string, fileId: string, name: string, mime: string, base64: string): Promise<ImportedFile>;
  /** Releases chunks no row lists any more; chunks still listed stay. */
  forget(chunks: readonly string[]): Promise<number>;
  /** The whole file as Base64 (at most 25 MiB). */
  read(fileId: string): Promise<string>;
  /** Whether every chunk opens and the content has the fingerprint. */
  verify(fileId: string, fingerprint: string): Promise<boolean>;
  /** Deletes chunk files no row lists; at start also the young ones. */
  gc(startup: boolean): Promise<number>;
  /** Deletes the source of an import, once the user agrees. */
  deleteOriginal(path: string): Promise<void>;
  openExternal(fileId: string): Promise<void>;
  /** Copies opened in other programs that were saved since last asked. */
  changedCopies(): Promise<ChangedCopy[]>;
  /** A stored file's content as Base64; files over 25 MB are refused. */
  readBase64(fileId: string): Promise<string>;
  /** Puts every file but recordings into backup chunks; file id → its chunk names in order. */
  backupPut(): Promise<Readonly<Record<string, readonly string[]>>>;
  /** Imports a file from backup chunks in `dir` + "kusky" (null: this computer's backup folder). */
  backupRestore(ownerId: string, fileId: string, chunks: readonly string[], dir: string | null): Promise<RestoredFile>;
}

export function coreFileStore(call: CommandCall): FileStore {
  return {
    async pick(exts) {
      return (await call("files_pick", { exts })) as string[];
    },
    async importPath(path, ownerId, fileId) {
      return (await call("files_import", { path, ownerId, fileId })) as ImportedFile;
    },
    async importBytes(ownerId, fileId, name, mime, data) {
      return (await call("files_import_bytes", { ownerId, fileId, name, mime, data })) as ImportedFile;
    },
    async forget(chunks) {
      return (await call("files_forget", { chunks })) as number;
    },
    async read(fileId) {
      return (await call("files_read", { fileId })) as string;
    },
    async verify(fileId, fingerprint) {
      return (await call("files_verify", { fileId, fingerprint })) as boolean;
    },
    async gc(startup) {
      return (await call("files_gc", { startup })) as number;
    },
    async deleteOriginal(path) {
      await call("files_delete_original", { path });
    },
    async openExternal(fileId) {
      await call("files_open_external", { fileId });
    },
    async changedCopies() {
      return (await call("files_temp_changed", {})) as ChangedCopy[];
    },
    async readBase64(fileId) {
      return (await call("files_read", { fileId })) as string;
    },
    async backupPut() {
      return (await call("files_backup_put", {})) as Record<string, string[]>;
    },
    async backupRestore(ownerId, fileId, chunks, dir) {
      return (await call("files_backup_restore", { ownerId, fileId, chunks, dir })) as RestoredFile;
    },
  };
}
