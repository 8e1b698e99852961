// Leaving a form that holds typed data: the user is asked first, so that a
// click on "Zrušiť" never throws away what was written.
import type { Dialogs } from "./dialogs.svelte";
import type { Navigator } from "./navigator.svelte";

export const leaveFormTexts = {
  title: "Zahodiť rozpísané údaje?",
  text: "Čo ste do formulára napísali, sa neuloží.",
  ok: "Zahodiť",
  cancel: "Pokračovať v písaní",
};

/** Whether the form may close: at once when nothing was typed, else when the user agrees. */
export function mayLeaveForm(dialogs: Dialogs, typed: boolean): Promise<boolean> {
  if (!typed) return Promise.resolve(true);
  return dialogs.ask({ ...leaveFormTexts, danger: true });
}

/**
 * Makes a move away from the screen (the menu, a link, back) ask as the
 * form's own "Zrušiť" does, while `typed` holds. Returns the release, which
 * the form also calls before it closes itself after saving or cancelling.
 */
export function askBeforeLeaving(nav: Navigator, dialogs: Dialogs, typed: () => boolean): () => void {
  return nav.holdLeave(() => mayLeaveForm(dialogs, typed()));
}
