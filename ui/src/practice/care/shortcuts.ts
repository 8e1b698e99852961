// Text shortcuts in a note being written: right after a space or a line
// break, the word before it is replaced by the shortcut's text.
import type { Shortcut } from "./care-settings";

export interface Expanded {
  readonly text: string;
  /** Where the caret goes: right after the inserted text. */
  readonly caret: number;
}

/**
 * `text` already holds the typed character just before `caret`. Returns the
 * text with the word expanded, or null when the word is no abbreviation.
 */
export function expandShortcut(text: string, caret: number, shortcuts: readonly Shortcut[]): Expanded | null {
  const typed = text[caret - 1];
  if (typed !== " " && typed !== "\n") return null;
  const before = text.slice(0, caret - 1);
  const start = Math.max(before.lastIndexOf(" "), before.lastIndexOf("\n"), before.lastIndexOf("\t")) + 1;
  const word = before.slice(start);
  const shortcut = shortcuts.find((candidate) => candidate.abbr === word);
  if (word === "" || shortcut === undefined) return null;
  const tail = typed === " " && shortcut.text.endsWith(" ") ? "" : typed;
  const inserted = shortcut.text + tail;
  return { text: before.slice(0, start) + inserted + text.slice(caret), caret: start + inserted.length };
}
