// Restoring a backup into a new, empty catalogue: the archive is opened
// before anything is created, the vault is made with the new password and
// the backup's own secret, and the document is imported. A marker in the
// page's storage outlives an interruption between creating the vault and
// the end of the import; the next start offers the same restore again.
import { importAll } from "../practice/data-document/document";
import { openBackup, parseMarker, restoreTexts, type RestoreMarker } from "../practice/backup/restore";
import { secretToWords } from "../vault/recovery-words";
import type { AppController } from "./controller.svelte";

export interface RestoreRequest {
  /** The archive text of the chosen file. */
  readonly text: string;
  /** The recovery secret, or the one joined from two shares, or the handover code; the caller zeroes it. */
  readonly secret: Uint8Array;
  readonly password: string;
  /** The folder whose "kusky" holds the backup's chunks; null for this computer's backup folder. */
  readonly chunkFolder: string | null;
}

export interface RestoreOutcome {
  /** After a handover, the successor's own new recovery words, to write down before the catalogue opens. */
  readonly words: readonly string[] | null;
}

/** The interrupted restore of the active catalogue, while it still has no clients. */
export async function interruptedRestore(c: AppController): Promise<RestoreMarker | null> {
  const marker = parseMarker(c.restoreMarker.read());
  if (marker === null || marker.catalog !== c.catalog?.id) return null;
  const practice = c.practice;
  // Closed in strict mode: the import itself refuses a practice that has clients.
  if (practice === null) return marker;
  const [row] = await practice.db.all<{ n: number }>("SELECT count(*) AS n FROM clients");
  return (row?.n ?? 0) === 0 ? marker : null;
}

/**
 * Restores into the active catalogue: a new one (`resume` false), or one an
 * interrupted restore left empty (`resume` true, with the password set then).
 */
export async function restoreBackup(c: AppController, request: RestoreRequest, resume: boolean): Promise<RestoreOutcome> {
  const backend = c.requireBackend();
  const opened = await openBackup(request.text, request.secret);
  // A handover's code was the predecessor's to give; the successor gets words of their own.
  const secret = opened.handover ? crypto.getRandomValues(new Uint8Array(16)) : request.secret;
  try {
    const marker: RestoreMarker = { catalog: c.catalog?.id ?? "", at: c.clock.now().toISOString(), source: "file" };
    c.restoreMarker.write(JSON.stringify(marker));
    if (resume) {
      await backend.vaultUnlock(request.password);
      await backend.vaultSetRecovery(request.password, secret);
    } else {
      await backend.vaultCreate(request.password, secret);
    }
    c.strict = false;
    c.recoveryWords = secret.length === 32 ? 24 : 12;
    if (c.practice === null) await c.attach();
    await importAll(c.requirePractice(), opened.document, { chunkFolder: request.chunkFolder });
    c.restoreMarker.write("");
    await c.requirePractice().reload();
    c.pendingRestore = null;
    if (!opened.handover) {
      await openRestored(c, restoreTexts.restored);
      return { words: null };
    }
    return { words: await secretToWords(secret) };
  } finally {
    if (secret !== request.secret) secret.fill(0);
  }
}

/** Opens the restored practice; after a handover, once its new words are written down. */
export async function openRestored(c: AppController, message: string = restoreTexts.received): Promise<void> {
  await c.enter(true);
  const today = c.today();
  await c.bookkeep({ password_at: today, password_later: 0, recovery_confirmed: today, last_unlock: c.stamp() });
  c.notices.notify(message);
}
