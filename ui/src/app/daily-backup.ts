// Whether the daily backup is due. SQLite's total_changes() counts the
// changes of one connection since it opened, so the count remembered after a
// backup is only comparable while that connection lives: the controller
// forgets it (null) whenever it attaches a practice, and a count it does not
// know, or one that moved in either direction, counts as a change.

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
