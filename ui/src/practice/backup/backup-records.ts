// The backup records the practice keeps in its settings table as JSON under
// their own keys: the copy targets, the chosen way of keeping backups and
// the outcome of the last restore test. A value that cannot be read counts
// as absent, so a damaged record never stops a backup.
import type { Connection } from "../connection";

const READ = "SELECT value FROM settings WHERE key = ?";
const UPSERT = "INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

export interface CopyTarget {
  /** The absolute folder path as the user typed it, trimmed. */
  readonly dir: string;
  readonly label: string;
  /** ISO time of the last successful copy, or empty. */
  readonly last_ok: string;
  /** The message of the last failure; empty after a success. */
  readonly last_error: string;
  /** Older backups on this target are still to be discarded, up to this archive name. */
  readonly discard_before?: string;
  /** "key" when that discard follows a new recovery key. */
  readonly discard_reason?: "key";
}

export type BackupModeChoice = "A" | "B" | null;

export interface BackupMode {
  readonly mode: BackupModeChoice;
  readonly chosen_at: string;
  readonly text_version: number;
  readonly text_hash: string;
  readonly reminders_off: boolean;
  readonly warn_off: boolean;
  readonly last_reminded: string;
  /** ISO time of the last copy that left this computer. */
  readonly offsite_at: string;
  readonly server_deleted_at: string;
  /** ISO time of the last copy to another drive or a cloud folder. */
  readonly offdisk_at: string;
  readonly place_hidden_until: string;
  readonly over_quota_at: string;
}

export interface RestoreCheck {
  /** ISO time of the test. */
  readonly at: string;
  readonly ok: boolean;
  /** The archive tested; empty when there was none. */
  readonly backup: string;
  readonly createdAt: string;
  readonly clients: number;
  readonly notes: number;
  readonly appointments: number;
  readonly invoices: number;
  readonly message: string;
  /** Failed tests in a row; 0 after a success. */
  readonly fails: number;
}

export const NO_MODE: BackupMode = {
  mode: null,
  chosen_at: "",
  text_version: 0,
  text_hash: "",
  reminders_off: false,
  warn_off: false,
  last_reminded: "",
  offsite_at: "",
  server_deleted_at: "",
  offdisk_at: "",
  place_hidden_until: "",
  over_quota_at: "",
};

async function readJson(db: Connection, key: string): Promise<unknown> {
  const [row] = await db.all<{ value: string }>(READ, [key]);
  if (row === undefined) return null;
  try {
    return JSON.parse(row.value) as unknown;
  } catch {
    return null;
  }
}

async function writeJson(db: Connection, key: string, value: unknown): Promise<void> {
  await db.run(UPSERT, [key, JSON.stringify(value)]);
}

const text = (value: unknown) => (typeof value === "string" ? value : "");
const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** Entries without a text `dir` are left out. */
export async function readTargets(db: Connection): Promise<CopyTarget[]> {
  const stored = await readJson(db, "backup_targets");
  if (!Array.isArray(stored)) return [];
  return stored.flatMap((entry: unknown): CopyTarget[] => {
    if (!isObject(entry) || typeof entry["dir"] !== "string") return [];
    const target: CopyTarget = {
      dir: entry["dir"],
      label: text(entry["label"]),
      last_ok: text(entry["last_ok"]),
      last_error: text(entry["last_error"]),
    };
    const discard = text(entry["discard_before"]);
    if (discard === "") return [target];
    return [{ ...target, discard_before: discard, ...(entry["discard_reason"] === "key" ? { discard_reason: "key" as const } : {}) }];
  });
}

export function writeTargets(db: Connection, targets: readonly CopyTarget[]): Promise<void> {
  return writeJson(db, "backup_targets", targets);
}

export async function readMode(db: Connection): Promise<BackupMode> {
  const stored = await readJson(db, "backup_mode");
  if (!isObject(stored)) return NO_MODE;
  const mode = stored["mode"] === "A" || stored["mode"] === "B" ? stored["mode"] : null;
  return {
    mode,
    chosen_at: text(stored["chosen_at"]),
    text_version: typeof stored["text_version"] === "number" ? stored["text_version"] : 0,
    text_hash: text(stored["text_hash"]),
    reminders_off: stored["reminders_off"] === true,
    warn_off: stored["warn_off"] === true,
    last_reminded: text(stored["last_reminded"]),
    offsite_at: text(stored["offsite_at"]),
    server_deleted_at: text(stored["server_deleted_at"]),
    offdisk_at: text(stored["offdisk_at"]),
    place_hidden_until: text(stored["place_hidden_until"]),
    over_quota_at: text(stored["over_quota_at"]),
  };
}

export function writeMode(db: Connection, mode: BackupMode): Promise<void> {
  return writeJson(db, "backup_mode", mode);
}

/** Changes some members of the stored record, read and written in one go. */
export async function updateMode(db: Connection, changes: Partial<BackupMode>): Promise<void> {
  await writeMode(db, { ...(await readMode(db)), ...changes });
}

export async function readRestoreCheck(db: Connection): Promise<RestoreCheck | null> {
  const stored = await readJson(db, "restore_check");
  if (!isObject(stored) || typeof stored["at"] !== "string") return null;
  const count = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);
  return {
    at: stored["at"],
    ok: stored["ok"] === true,
    backup: text(stored["backup"]),
    createdAt: text(stored["createdAt"]),
    clients: count(stored["clients"]),
    notes: count(stored["notes"]),
    appointments: count(stored["appointments"]),
    invoices: count(stored["invoices"]),
    message: text(stored["message"]),
    fails: count(stored["fails"]),
  };
}
