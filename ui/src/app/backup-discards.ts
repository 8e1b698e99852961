// The discards of older backups that follow a client's deletion and a new
// recovery key, as the controller runs them: a new backup first, checked,
// and only then the older ones here and on the copy targets. Each step runs
// under the backup lock; a step that fails leaves every older backup alone.
import { ProgramError } from "../core/errors";
import { readTargets } from "../practice/backup/backup-records";
import { discardOlder, discardTexts, olderArchives } from "../practice/backup/discards";
import type { AppController } from "./controller.svelte";
import { backupSettingsTexts } from "./backup-settings";
import type { WrittenArchive } from "./upkeep";

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** No new backup could be made: every older one is still there, and still holds what was deleted. */
export class NewBackupMissing extends ProgramError {
  constructor(reason: string) {
    super("backup", reason);
  }
}

/**
 * After a client was deleted: a new backup that must pass the restore test,
 * then the older backups go, here and on every target, and the database is
 * compacted. Resolves with the text for the user; a failure is thrown,
 * as NewBackupMissing when not even the new backup could be made.
 */
export async function discardAfterDeletion(c: AppController): Promise<string> {
  const practice = c.requirePractice();
  const store = c.backupStore;
  if (store === null) throw new NewBackupMissing(backupSettingsTexts.noBackupWriter);
  const written = await c.backup.run(practice, true, false).catch((error: unknown) => {
    throw new NewBackupMissing(messageOf(error));
  });
  if (written === null) throw new NewBackupMissing(backupSettingsTexts.noBackupWriter);
  const tester = c.restoreTester;
  if (tester === null) throw new ProgramError("backup", discardTexts.notVerified(backupSettingsTexts.noRestoreTest));
  const check = await c.backup.lock.run(() => tester(practice));
  if (!check.ok || check.backup !== written.name) throw new ProgramError("backup", discardTexts.notVerified(check.message));
  const result = await c.backup.lock.run(() => discardOlder(practice, store, written.name, written.contents, "client"));
  await c.compact();
  c.notices.notify(discardTexts.handCopies + (result.away.length > 0 ? discardTexts.handCopiesAway(result.away) : ""), "warn");
  c.changed();
  return discardTexts.afterDeletion(result.here);
}

/**
 * After a new recovery key and its forced backup (`written`, null when it
 * failed): what to tell, and whether to offer the discard.
 */
export async function afterNewRecoveryKey(c: AppController, written: WrittenArchive | null): Promise<void> {
  const store = c.backupStore;
  if (store === null || written === null) {
    c.notices.notify(discardTexts.keyNoBackup, "warn");
    return;
  }
  const older = await olderArchives(store, written.name);
  if (older.length === 0) {
    c.notices.notify(discardTexts.keyNoneOlder);
    return;
  }
  const targets = await readTargets(c.requirePractice().db);
  const sure = await c.dialogs.ask({
    title: "Nový obnovovací kľúč platí",
    text: `${discardTexts.keyOlderExist}\n\n${discardTexts.keyOffer(older.length, targets.length > 0)}`,
    ok: "Zmazať staršie zálohy",
    cancel: "Ponechať",
  });
  if (!sure) {
    c.notices.notify(discardTexts.keyOlderExist);
    return;
  }
  try {
    c.notices.notify(await discardAfterNewKey(c, written));
  } catch (error) {
    c.notices.notify(discardTexts.keyFailed(messageOf(error)), "error");
  }
}

/** Discards the backups the old recovery words still open; resolves with the text for the user. */
export async function discardAfterNewKey(c: AppController, written: WrittenArchive | null): Promise<string> {
  const practice = c.requirePractice();
  const store = c.backupStore;
  if (store === null || written === null) throw new ProgramError("backup", discardTexts.newMissing);
  const result = await c.backup.lock.run(() => discardOlder(practice, store, written.name, written.contents, "key"));
  c.changed();
  return discardTexts.keyDone(result.here, result.copied, result.away);
}
