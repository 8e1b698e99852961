// The daily backup: when it is due, and making it one at a time.
//
// SQLite's total_changes() counts the changes of one connection since it
// opened, so the count remembered after a backup is only comparable while
// that connection lives: it is forgotten whenever a practice is attached,
// and a count not known, or one that moved in either direction, counts as a
// change.
import { isDiskFull, warningTexts } from "../practice/backup/backup-warnings";
import type { Practice } from "../practice/practice";
import { SerialQueue } from "./serial-queue";
import type { BackupWriter, WrittenArchive } from "./upkeep";

export interface BackupState {
  /** The setting `last_backup`: a local stamp YYYY-MM-DDTHH:MM, or empty. */
  readonly lastBackup: string;
  /** Today, YYYY-MM-DD. */
  readonly today: string;
  /** The connection's total_changes() now. */
  readonly changesNow: number;
  /** total_changes() right after the last backup on this connection, or null. */
  readonly changesAtBackup: number | null;
}

export function backupDue(state: BackupState, onlyIfChanged: boolean): boolean {
  if (!state.lastBackup.startsWith(state.today)) return true;
  if (!onlyIfChanged) return false;
  return state.changesAtBackup === null || state.changesNow !== state.changesAtBackup;
}

export const backupTexts = {
  failed: (reason: string) => (isDiskFull(reason) ? warningTexts.diskFull : `Zálohu sa nepodarilo uložiť: ${reason}`),
};

/** What the backup needs of the controller. */
export interface BackupSite {
  today(): string;
  stamp(): string;
  /** The settings changed under the controller. */
  reloadSettings(): Promise<void>;
  /** A backup was written: what depends on the backups is recomputed. */
  afterBackup(): Promise<void>;
  reportFailure(text: string): void;
  /** The running backup's progress in per cent; null when none runs. */
  progress(percent: number | null): void;
}

export class DailyBackup {
  /** Backups, compaction and synchronisation-triggered backups run one at a time through it. */
  readonly lock = new SerialQueue();
  private changesAtBackup: number | null = null;
  /** The newest archive written in this session. */
  latest: WrittenArchive | null = null;

  constructor(
    private readonly writer: BackupWriter | null,
    private readonly site: BackupSite,
  ) {}

  /** A practice was attached: its connection's counter starts anew. */
  forgetCounter(): void {
    this.changesAtBackup = null;
  }

  /**
   * Makes the backup of `practice`. Without `force` it is skipped when
   * today's backup exists and, with `onlyIfChanged`, nothing changed since.
   * A failure is reported, or thrown when forced. Resolves with the archive
   * written, or null when none was.
   */
  run(practice: Practice, force: boolean, onlyIfChanged: boolean): Promise<WrittenArchive | null> {
    const writer = this.writer;
    if (writer === null) return Promise.resolve(null);
    return this.lock.run(async () => {
      try {
        if (!force && !(await this.due(practice, onlyIfChanged))) return null;
        const written = await writer.write(practice, { forced: force, progress: (percent) => this.site.progress(percent) });
        this.latest = written;
        await practice.writeSettings({ last_backup: this.site.stamp() });
        await this.site.reloadSettings();
        await this.site.afterBackup();
        this.changesAtBackup = await totalChanges(practice);
        return written;
      } catch (error) {
        if (force) throw error;
        this.site.reportFailure(backupTexts.failed(error instanceof Error ? error.message : String(error)));
        return null;
      } finally {
        this.site.progress(null);
      }
    });
  }

  /**
   * Runs writes of the program's own records (the last unlock, the day the
   * password was typed). When nothing else changed since the last backup,
   * they are no reason for another one.
   */
  async uncounted(practice: Practice, write: () => Promise<void>): Promise<void> {
    const before = await totalChanges(practice);
    await write();
    if (this.changesAtBackup !== null && before === this.changesAtBackup) this.changesAtBackup = await totalChanges(practice);
  }

  private async due(practice: Practice, onlyIfChanged: boolean): Promise<boolean> {
    const settings = await practice.settings();
    const state: BackupState = {
      lastBackup: settings.last_backup,
      today: this.site.today(),
      changesNow: await totalChanges(practice),
      changesAtBackup: this.changesAtBackup,
    };
    return backupDue(state, onlyIfChanged);
  }
}

async function totalChanges(practice: Practice): Promise<number> {
  const [row] = await practice.db.all<{ n: number }>("SELECT total_changes() AS n");
  return row?.n ?? 0;
}
