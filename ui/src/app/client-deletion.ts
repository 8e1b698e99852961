// Deleting a client from the card. The retention rules may refuse it; once
// the user has confirmed, the client goes with its key, the file store
// forgets the client's chunks, and the older backups, which still hold the
// client, are discarded after a new one has passed the restore test.
import { FieldError } from "../practice/errors";
import { Attachments } from "../practice/files/attachments";
import type { Vocabulary } from "../practice/vocabulary";
import { discardAfterDeletion, NewBackupMissing } from "./backup-discards";
import type { AppController } from "./controller.svelte";

export const clientDeletionTexts = {
  title: (words: Vocabulary) => `Zmazať ${words.one.acc}?`,
  question: (words: Vocabulary) =>
    `Kľúč ${words.one.gen} sa zničí – záznamy už nikto neotvorí. Program potom vytvorí novú zálohu a staršie zálohy v priečinku záloh, na USB/NAS a v úložisku Talvoris zmaže, lebo ${words.one.acc} ešte obsahujú. Kópie uložené ručne inde program nezmaže.`,
  ok: "Zmazať",
  noBackupTitle: "Novú zálohu sa nepodarilo vytvoriť",
  noBackupText: (words: Vocabulary, reason: string) =>
    `${reason}\n\nStaršie zálohy ${words.one.acc} ešte obsahujú. Zmažte ich ručne v priečinku záloh, na USB/NAS a všade, kam ste si kópiu uložili.`,
};

export type DeletionOutcome =
  /** The user changed their mind: nothing happened. */
  | { readonly kind: "declined" }
  /** Deleted; the older backups are gone as `text` says. */
  | { readonly kind: "done"; readonly text: string }
  /** Deleted, but the older backups stayed, for the reason in `text`. */
  | { readonly kind: "kept"; readonly text: string };

/**
 * Deletes the client after the user's confirmation and discards the older
 * backups; `deleted` runs as soon as the client is gone, before the backups'
 * long work. A refusal (the documentation must still be kept) is thrown
 * before anything is asked.
 */
export async function deleteClient(c: AppController, clientId: string, deleted: () => void = () => undefined): Promise<DeletionOutcome> {
  const practice = c.requirePractice();
  const refusal = await practice.clients.deletionRefusal(clientId);
  if (refusal !== "") throw new FieldError("retention", refusal);
  if (!(await confirmDeletion(c))) return { kind: "declined" };
  return removeWithBackups(c, clientId, () => practice.clients.delete(clientId), deleted);
}

/** The one question before a client goes, whichever way it goes. */
export function confirmDeletion(c: AppController, title?: string): Promise<boolean> {
  const words = c.requirePractice().words;
  return c.dialogs.ask({
    title: title ?? clientDeletionTexts.title(words),
    text: clientDeletionTexts.question(words),
    ok: clientDeletionTexts.ok,
    danger: true,
  });
}

/**
 * Removes the client by `remove` (a deletion, or an erasure that opens a
 * restricted client first), lets the file store forget the client's chunks
 * and discards the older backups.
 */
export async function removeWithBackups(
  c: AppController,
  clientId: string,
  remove: () => Promise<void>,
  deleted: () => void = () => undefined,
): Promise<DeletionOutcome> {
  const practice = c.requirePractice();
  const attachments = new Attachments(practice, c.desktop.fileStore);
  // Listed before the rows go with the client.
  const chunks = await attachments.clientChunks(clientId);
  await remove();
  await attachments.forgetChunks(chunks);
  c.changed();
  deleted();
  try {
    return { kind: "done", text: await discardAfterDeletion(c) };
  } catch (error) {
    const reason = error instanceof Error ? error.message : String(error);
    if (error instanceof NewBackupMissing) await c.dialogs.tell(clientDeletionTexts.noBackupTitle, clientDeletionTexts.noBackupText(practice.words, reason));
    return { kind: "kept", text: reason };
  }
}
