// Opening a note from a search: the text the search found is selected in
// the first field that holds it, so it shows highlighted and in view.
import { foundRange } from "../../practice/search/notes-search";

export function selectFound(root: HTMLElement, found: string): boolean {
  for (const field of root.querySelectorAll("textarea")) {
    const range = foundRange(field.value, found);
    if (range === null) continue;
    field.focus();
    field.setSelectionRange(range[0], range[1]);
    field.scrollIntoView({ block: "center" });
    return true;
  }
  return false;
}
