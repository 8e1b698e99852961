// The core's side of backups as the backup routine uses it: the backup
// folder with its archives and chunks, the copy targets, and the recovery
// secret that seals archives. The page passes invoke(); tests pass the same
// commands of talvoris-host.
import { base64ToBytes } from "../../core/base64";
import type { CommandCall } from "../core-ports";

export interface ListedArchive {
  readonly name: string;
  readonly size: number;
}

export interface DiskSpace {
  readonly dataFree: number;
  readonly backupFree: number;
  readonly catalogBytes: number;
}

export interface BackupStore {
  /** Writes an archive into the backup folder (the core thins older ones); resolves with its path. */
  write(name: string, contents: string): Promise<string>;
  /** Newest first. */
  list(): Promise<ListedArchive[]>;
  read(name: string): Promise<string>;
  /** Deletes the archives that sort before `name`; resolves with their count. */
  discardBefore(name: string): Promise<number>;
  folder(): Promise<string>;
  /** Removes chunks no archive lists; `immediate` skips the grace day. */
  collectChunks(immediate: boolean): Promise<number>;
  mirrorWrite(dir: string, name: string, contents: string): Promise<string>;
  mirrorList(dir: string): Promise<ListedArchive[]>;
  mirrorDiscard(dir: string, name: string): Promise<number>;
  copyTo(dir: string, name: string, contents: string): Promise<string>;
  /** Removes the raw safety copies of the database that a start over made; resolves with their count. */
  clearRawCopies(): Promise<number>;
  /** The recovery secret of the unlocked vault; the caller zeroes it. */
  recoverySecret(): Promise<Uint8Array>;
  diskSpace(): Promise<DiskSpace>;
  /** The active catalogue's data folder. */
  dataFolder(): Promise<string>;
}

export function coreBackupStore(call: CommandCall): BackupStore {
  return {
    write: async (name, contents) => (await call("backup_write", { name, contents })) as string,
    list: async () => (await call("backup_list", {})) as ListedArchive[],
    read: async (name) => (await call("backup_read", { name })) as string,
    discardBefore: async (name) => (await call("backup_discard_before", { name })) as number,
    folder: async () => (await call("backup_folder", {})) as string,
    collectChunks: async (immediate) => (await call("files_backup_gc", { immediate })) as number,
    mirrorWrite: async (dir, name, contents) => (await call("backup_mirror_write", { dir, name, contents })) as string,
    mirrorList: async (dir) => (await call("backup_mirror_list", { dir })) as ListedArchive[],
    mirrorDiscard: async (dir, name) => (await call("backup_mirror_discard", { dir, name })) as number,
    copyTo: async (dir, name, contents) => (await call("backup_copy_to", { dir, name, contents })) as string,
    clearRawCopies: async () => (await call("vault_raw_copies_clear", {})) as number,
    recoverySecret: async () => base64ToBytes((await call("vault_recovery_secret", {})) as string),
    diskSpace: async () => (await call("disk_space", {})) as DiskSpace,
    dataFolder: async () => ((await call("app_info", {})) as { dataDir: string }).dataDir,
  };
}
