// The one question before a client's documentation is destroyed for good.
import type { AppController } from "../../app/controller.svelte";
import type { Vocabulary } from "../../practice/vocabulary";

export function confirmErasure(controller: Pick<AppController, "dialogs">, words: Vocabulary, title = "Zmazať"): Promise<boolean> {
  return controller.dialogs.ask({
    title,
    text: `Kľúč ${words.one.gen} sa zničí – záznamy už nikto neotvorí.`,
    ok: "Zmazať",
    danger: true,
  });
}
