// Erasing a client whose documentation no longer has to be kept, from the
// official records (a request for erasure, the list of periods that ended):
// the same question and the same discard of older backups as a deletion
// from the card, through the erasure that also reaches a restricted client.
import { confirmDeletion, removeWithBackups } from "./client-deletion";
import type { AppController } from "./controller.svelte";

/**
 * Asks, erases, and discards the older backups. Resolves false when the user
 * stepped back; an erasure the retention forbids is thrown, with nothing
 * changed. Older backups that could not be discarded are told as an error.
 */
export async function eraseClient(c: AppController, clientId: string, title?: string): Promise<boolean> {
  const practice = c.requirePractice();
  if (!(await confirmDeletion(c, title))) return false;
  const outcome = await removeWithBackups(c, clientId, () => practice.privacy.erase(clientId));
  if (outcome.kind !== "declined") c.notices.notify(outcome.text, outcome.kind === "done" ? "info" : "error");
  return true;
}
