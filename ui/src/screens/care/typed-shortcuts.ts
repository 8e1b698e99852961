// Text shortcuts while a note is typed: the input event of a space or a line
// break typed into a text field expands the word before it in place.
import { expandShortcut } from "../../practice/care/shortcuts";
import type { Shortcut } from "../../practice/care/care-settings";

const TYPED_BREAKS = new Set(["insertLineBreak", "insertParagraph"]);

export function expandTyped(event: Event, shortcuts: readonly Shortcut[]): void {
  if (!(event instanceof InputEvent)) return;
  const typedSpace = event.inputType === "insertText" && event.data === " ";
  if (!typedSpace && !TYPED_BREAKS.has(event.inputType)) return;
  const field = event.target;
  if (!(field instanceof HTMLTextAreaElement || field instanceof HTMLInputElement) || field.selectionStart === null) return;
  const expanded = expandShortcut(field.value, field.selectionStart, shortcuts);
  if (expanded === null) return;
  field.value = expanded.text;
  field.setSelectionRange(expanded.caret, expanded.caret);
  // The field's binding learns the new text from a plain input event, which expands nothing again.
  field.dispatchEvent(new Event("input", { bubbles: true }));
}
