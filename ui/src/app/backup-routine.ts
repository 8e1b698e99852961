// The backup as the controller makes it, one at a time under its backup
// lock: the archive itself, then the copies to every target, then the
// restore test when it is due. What went wrong after the archive was written
// is told to the user; the archive stands either way.
import type { Practice } from "../practice/practice";
import { readRestoreCheck, updateMode, type RestoreCheck } from "../practice/backup/backup-records";
import { ownBackupsReminder } from "../practice/backup/backup-mode";
import type { BackupStore } from "../practice/backup/backup-store";
import { writeBackup, type WrittenBackup } from "../practice/backup/backup-writer";
import { completedAnnouncements, copyTargetTexts, copyToTargets } from "../practice/backup/copy-targets";
import type { NoticeLevel } from "./notices.svelte";

/**
 * The restore test: opens the newest backup with the recovery key, imports
 * it into the scratch database and compares. It keeps its outcome in the
 * setting `restore_check`, journals it, and resolves with the stored record.
 */
export type RestoreTester = (practice: Practice) => Promise<RestoreCheck>;

export interface BackupRun {
  /** Asked for by the user or by another operation: failed copies are theirs to see in the pane. */
  readonly forced: boolean;
  progress(percent: number): void;
}

export interface RoutineSite {
  notify(text: string, level: NoticeLevel): void;
}

export const routineTexts = {
  chunksNotCollected: (reason: string) => `Nepotrebné kúsky príloh sa nepodarilo upratať: ${reason}`,
  rawCopiesKept: (reason: string) => `Záložné kópie databázy spred nového hesla sa nepodarilo odstrániť: ${reason}`,
  restoreTestFailed: (message: string) => `Skúška obnovy zálohy zlyhala: ${message} (Nastavenia › Zálohy)`,
};

const DAY_MS = 86_400_000;

/** 30 days after a successful test, 1 day after a failed one; at once when there was none. */
export function restoreTestDue(check: RestoreCheck | null, now: Date): boolean {
  if (check === null) return true;
  const at = Date.parse(check.at);
  if (Number.isNaN(at)) return true;
  return now.getTime() - at >= (check.ok ? 30 : 1) * DAY_MS;
}

export class BackupRoutine {
  /** The newest archive this routine wrote, for copies saved by hand and discards. */
  latest: WrittenBackup | null = null;

  constructor(
    readonly store: BackupStore,
    private readonly tester: RestoreTester | null,
    private readonly site: RoutineSite,
  ) {}

  get canTestRestore(): boolean {
    return this.tester !== null;
  }

  async write(practice: Practice, run: BackupRun): Promise<WrittenBackup> {
    const written = await writeBackup(practice, this.store, (percent) => run.progress(percent));
    this.latest = written;
    if (written.collectFailure !== null) this.site.notify(routineTexts.chunksNotCollected(written.collectFailure), "warn");
    await this.clearRawCopies(practice);
    if (practice.featureOn("backups.mirror")) await this.copy(practice, written, run.forced);
    const reminder = await ownBackupsReminder(practice);
    if (reminder !== null) this.site.notify(reminder, "info");
    if (practice.featureOn("backups.restorecheck") && restoreTestDue(await readRestoreCheck(practice.db), practice.clock.now())) {
      const check = await this.testRestore(practice);
      if (check !== null && !check.ok) this.site.notify(routineTexts.restoreTestFailed(check.message), "error");
    }
    return written;
  }

  /** Runs the restore test; null while the program has none. A test that throws counts as not run. */
  async testRestore(practice: Practice): Promise<RestoreCheck | null> {
    if (this.tester === null) return null;
    try {
      return await this.tester(practice);
    } catch (error) {
      this.site.notify(routineTexts.restoreTestFailed(error instanceof Error ? error.message : String(error)), "error");
      return null;
    }
  }

  /** The raw copies a start over made are needed until it is done and a backup holds the data. */
  private async clearRawCopies(practice: Practice): Promise<void> {
    const [pending] = await practice.db.all("SELECT 1 FROM key_generations WHERE status = 'pending' LIMIT 1");
    if (pending !== undefined) return;
    try {
      await this.store.clearRawCopies();
    } catch (error) {
      this.site.notify(routineTexts.rawCopiesKept(error instanceof Error ? error.message : String(error)), "warn");
    }
  }

  private async copy(practice: Practice, written: WrittenBackup, forced: boolean): Promise<void> {
    const report = await copyToTargets(practice, this.store, written.name, written.contents);
    // A copy on a target is away from this computer; the time goes into the record without a journal entry.
    if (report.copied.length > 0) await updateMode(practice.db, { offsite_at: practice.clock.now().toISOString() });
    for (const text of completedAnnouncements(report.completed)) this.site.notify(text, "info");
    const first = report.failed[0];
    if (!forced && first !== undefined) {
      this.site.notify(copyTargetTexts.copyFailed(report.failed.map((target) => target.label), first.last_error), "warn");
    }
  }
}
