// Erasing a client whose documentation no longer has to be kept: one
// question, the erasure, and then the older backups, which still hold the
// client, give way to a new one that passed its restore test.
import type { AppController } from "./controller.svelte";
import { discardAfterDeletion } from "./backup-discards";
import type { Vocabulary } from "../practice/vocabulary";

export const erasureTexts = {
  question: (words: Vocabulary) =>
    `Kľúč ${words.one.gen} sa zničí – záznamy už nikto neotvorí. Program potom vytvorí novú zálohu a staršie zálohy v priečinku záloh, na USB/NAS a v úložisku Talvoris zmaže, lebo ${words.one.acc} ešte obsahujú. Kópie uložené ručne inde program nezmaže.`,
  noBackupTitle: "Novú zálohu sa nepodarilo vytvoriť",
  noBackup: (words: Vocabulary, reason: string) =>
    `Záznamy sú zmazané, ale staršie zálohy ${words.one.acc} ešte obsahujú – zmažte ich ručne (Nastavenia › Zálohy), alebo skúste zálohovať znova. ${reason}`,
};

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/**
 * Asks, erases, and discards the older backups. Resolves false when the user
 * stepped back; an erasure the retention forbids is thrown, with nothing
 * changed. A failed discard leaves every older backup and is told in a dialog.
 */
export async function eraseClient(c: AppController, clientId: string, title = "Zmazať"): Promise<boolean> {
  const practice = c.requirePractice();
  const sure = await c.dialogs.ask({ title, text: erasureTexts.question(practice.words), ok: "Zmazať", danger: true });
  if (!sure) return false;
  await practice.privacy.erase(clientId);
  c.changed();
  try {
    c.notices.notify(await discardAfterDeletion(c));
  } catch (error) {
    await c.dialogs.tell(erasureTexts.noBackupTitle, erasureTexts.noBackup(practice.words, messageOf(error)));
  }
  return true;
}
