// The note being edited, saved before the practice is locked or left, so
// that nothing typed is lost.
export interface EditedNote {
  /** Keeps what was typed: the note itself, or a finished note's draft. */
  autosave(): Promise<void>;
  /** Keeps what was typed and then runs `work` in the same turn of the editor. */
  autosaveThen<T>(work: () => Promise<T>): Promise<T>;
}

let current: EditedNote | null = null;

export const openNote = {
  /** The editor registers itself while it is shown; it unregisters when it closes. */
  register(note: EditedNote): void {
    current = note;
  },
  unregister(note: EditedNote): void {
    if (current === note) current = null;
  },
  async saveNow(): Promise<void> {
    await current?.autosave();
  },
  /** Saves the note, then runs `work` with nothing saved or typed in between; `work` alone when no note is open. */
  saveThen<T>(work: () => Promise<T>): Promise<T> {
    return current === null ? work() : current.autosaveThen(work);
  },
};
