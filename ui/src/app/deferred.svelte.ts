// Deferred actions: a deletion (and a few other changes) waits 8 seconds
// under an undo bar before it is carried out. Undo drops it; locking,
// leaving the catalogue and closing the window carry out all that waits.
import type { Question } from "./dialogs.svelte";

export const UNDO_MS = 8000;

export const deferredTexts = {
  undone: "Vrátené.",
  failed: (reason: string) => `Úkon sa nepodarilo dokončiť – nič sa nezmenilo. ${reason}`,
  undo: "Späť",
};

export interface Undoable {
  /** The kind and the item's id: a second action under the same key carries out the first. */
  readonly key: string;
  /** What the bar says, e.g. "Úloha je zmazaná." */
  readonly done: string;
  readonly run: () => Promise<void>;
  /** Asked first when undo is switched off. */
  readonly ask?: Question;
}

export interface DeferredPorts {
  /** Runs `task` once after `ms` milliseconds. */
  later(ms: number, task: () => void): void;
  /** Whether undo is on (`controls.undo`). */
  enabled(): boolean;
  ask(question: Question): Promise<boolean>;
  notify(text: string, level: "info" | "error"): void;
  /** The data changed: screens reload. */
  changed(): void;
}

interface Waiting {
  readonly action: Undoable;
  readonly id: number;
}

export class DeferredActions {
  /** What waits, oldest first; the bar shows the newest. */
  waiting = $state.raw<readonly Waiting[]>([]);
  private nextId = 1;

  constructor(private readonly ports: DeferredPorts) {}

  /** Whether an item's action waits: the screen already shows it as done. */
  isWaiting(key: string): boolean {
    return this.waiting.some((entry) => entry.action.key === key);
  }

  /** Queues the action, or with undo off asks its question and runs it at once. Resolves once it is queued or done. */
  async queue(action: Undoable): Promise<void> {
    if (!this.ports.enabled()) {
      if (action.ask !== undefined && !(await this.ports.ask(action.ask))) return;
      await this.carryOut(action);
      return;
    }
    const earlier = this.waiting.find((entry) => entry.action.key === action.key);
    if (earlier !== undefined) await this.complete(earlier.id);
    const id = this.nextId++;
    this.waiting = [...this.waiting, { action, id }];
    this.ports.changed();
    this.ports.later(UNDO_MS, () => void this.complete(id));
  }

  /** Drops the waiting action with this key. */
  undo(key: string): void {
    if (!this.isWaiting(key)) return;
    this.waiting = this.waiting.filter((entry) => entry.action.key !== key);
    this.ports.notify(deferredTexts.undone, "info");
    this.ports.changed();
  }

  /** Carries out everything that waits, in the order it was queued. */
  async flush(): Promise<void> {
    for (const entry of [...this.waiting]) await this.complete(entry.id);
  }

  private async complete(id: number): Promise<void> {
    const entry = this.waiting.find((candidate) => candidate.id === id);
    if (entry === undefined) return;
    this.waiting = this.waiting.filter((candidate) => candidate.id !== id);
    await this.carryOut(entry.action);
  }

  private async carryOut(action: Undoable): Promise<void> {
    try {
      await action.run();
    } catch (error) {
      this.ports.notify(deferredTexts.failed(error instanceof Error ? error.message : String(error)), "error");
    }
    this.ports.changed();
  }
}
