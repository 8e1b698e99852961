// What the pane "Zálohy" does: backups now and copies by hand, the copy
// targets, the way backups are kept, the restore test on request; and the
// backup items of the list of waiting items. Everything that writes into
// the backup folder or a target runs under the controller's backup lock.
import { ProgramError } from "../core/errors";
import { pluralForm } from "../core/plural";
import { readMode, readRestoreCheck, readTargets, updateMode, type RestoreCheck } from "../practice/backup/backup-records";
import type { BackupStore } from "../practice/backup/backup-store";
import { chooseMode } from "../practice/backup/backup-mode";
import { backupWarnings, driveOf, inCloudFolder, restoreWarningText, type BackupWarning } from "../practice/backup/backup-warnings";
import { addTarget, removeTarget } from "../practice/backup/copy-targets";
import type { AppController } from "./controller.svelte";
import type { WaitingItem } from "./waiting-items";

export const backupSettingsTexts = {
  copySaved: (path: string) => `Kópia je uložená: ${path}`,
  copyJournal: (kB: number) => `kópia zálohy uložená ručne · ${kB} kB`,
  noBackupWriter: "Zálohy sa v tomto programe nedajú robiť.",
  noRestoreTest: "Skúška obnovy v tomto programe zatiaľ nie je.",
  noBackupYet: "Ešte nemáte zálohu",
  backupAge: (days: number) => `Záloha pred ${days} ${pluralForm(days, ["dňom", "dňami", "dňami"])} – zálohujte`,
  checkClock: "Skontrolujte dátum v počítači",
};

const BACKUPS_PANE = { name: "settings", pane: "backups" } as const;

function storeOf(c: AppController): BackupStore {
  if (c.backupStore === null) throw new ProgramError("other", backupSettingsTexts.noBackupWriter);
  return c.backupStore;
}

/** "Zálohovať teraz": a forced backup; its failure is the caller's to show. */
export async function backupNow(c: AppController): Promise<void> {
  await c.dailyBackup(true);
  c.changed();
}

/** "Uložiť kópiu zálohy…": a fresh backup, copied with its chunks into `dir`. Resolves with the message. */
export async function saveBackupCopy(c: AppController, dir: string): Promise<string> {
  const store = storeOf(c);
  const practice = c.requirePractice();
  await c.dailyBackup(true);
  const latest = c.backup.latest;
  if (latest === null) throw new ProgramError("other", backupSettingsTexts.noBackupWriter);
  const path = await c.backup.lock.run(() => store.copyTo(dir, latest.name, latest.contents));
  const kB = Math.round(new TextEncoder().encode(latest.contents).length / 1024);
  await practice.log("backup.copy", null, backupSettingsTexts.copyJournal(kB));
  const now = practice.clock.now().toISOString();
  const dataFolder = await store.dataFolder();
  const offDisk = driveOf(path) !== driveOf(dataFolder) || inCloudFolder(path);
  await updateMode(practice.db, offDisk ? { offsite_at: now, offdisk_at: now } : { offsite_at: now });
  c.changed();
  return backupSettingsTexts.copySaved(path);
}

/** Adds a copy target (or replaces the one with the same folder); a forced backup follows. */
export async function addBackupTarget(c: AppController, dir: string, label: string): Promise<void> {
  const practice = c.requirePractice();
  await c.backup.lock.run(() => addTarget(practice, dir, label));
  c.changed();
  await c.dailyBackup(true);
  c.changed();
}

export async function removeBackupTarget(c: AppController, dir: string): Promise<void> {
  const practice = c.requirePractice();
  await c.backup.lock.run(() => removeTarget(practice, dir));
  c.changed();
}

export async function chooseBackupMode(c: AppController, mode: "A" | "B", confirmed: boolean): Promise<void> {
  await chooseMode(c.requirePractice(), mode, confirmed);
  c.changed();
}

/** "Vyskúšať obnovu teraz", under the backup lock. */
export async function testRestoreNow(c: AppController): Promise<RestoreCheck> {
  const practice = c.requirePractice();
  const tester = c.restoreTester;
  if (tester === null) throw new ProgramError("other", backupSettingsTexts.noRestoreTest);
  const check = await c.backup.lock.run(() => tester(practice));
  c.changed();
  return check;
}

/** The warnings the pane shows, from the stored records, the folders and the archives. */
async function currentBackupWarnings(c: AppController): Promise<BackupWarning[]> {
  const store = storeOf(c);
  const db = c.requirePractice().db;
  const [mode, targets, restoreCheck, archives, backupFolder, dataFolder] = await Promise.all([
    readMode(db),
    readTargets(db),
    readRestoreCheck(db),
    store.list(),
    store.folder(),
    store.dataFolder(),
  ]);
  return backupWarnings({ now: c.clock.now(), mode, targets, restoreCheck, backupExists: archives.length > 0, backupFolder, dataFolder });
}

/**
 * Recomputes the warnings the pane shows. A read that fails keeps the last
 * ones: the next backup or cycle tries again, and a notice every five
 * minutes would tell the user nothing they can act on.
 */
export async function refreshBackupWarnings(c: AppController): Promise<void> {
  const practice = c.practice;
  if (practice === null || c.backupStore === null) {
    c.backupWarnings = [];
    return;
  }
  try {
    const warnings = await currentBackupWarnings(c);
    // A catalogue left meanwhile took its warnings along.
    if (c.practice === practice) c.backupWarnings = warnings;
  } catch {
    // Kept as they were.
  }
}

/** Whole days between two local dates, by their date parts. */
function daysBetween(from: string, to: string): number {
  const day = (date: string) => Date.UTC(Number(date.slice(0, 4)), Number(date.slice(5, 7)) - 1, Number(date.slice(8, 10)));
  return Math.round((day(to) - day(from)) / 86_400_000);
}

/** The list's backup items: a failed restore test, the age of the last backup, a clock behind it. */
export async function backupWaitingItems(c: AppController): Promise<WaitingItem[]> {
  const practice = c.practice;
  if (practice === null) return [];
  const items: WaitingItem[] = [];
  const restore = restoreWarningText(await readRestoreCheck(practice.db));
  if (restore !== null) items.push({ key: "restore-test", level: "alarm", text: restore, target: BACKUPS_PANE });
  const last = c.settings.last_backup;
  if (last === "") {
    items.push({ key: "backup", level: "alarm", text: backupSettingsTexts.noBackupYet, target: BACKUPS_PANE });
    return items;
  }
  const days = daysBetween(last.slice(0, 10), c.today());
  if (days < 0) items.push({ key: "clock", level: "warn", text: backupSettingsTexts.checkClock, target: BACKUPS_PANE });
  if (days > 3) items.push({ key: "backup", level: days > 14 ? "alarm" : "warn", text: backupSettingsTexts.backupAge(days), target: BACKUPS_PANE });
  return items;
}
