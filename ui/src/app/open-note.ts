// The note being edited, saved before the practice is locked or left, so
// that nothing typed is lost.
type Save = () => Promise<void>;

let current: Save | null = null;

export const openNote = {
  /** The editor registers how to save what it holds; it unregisters the same function when it closes. */
  register(save: Save): void {
    current = save;
  },
  unregister(save: Save): void {
    if (current === save) current = null;
  },
  async saveNow(): Promise<void> {
    await current?.();
  },
};
