// What the controller needs from outside. The page passes the core's bridge,
// the system clock and timers; tests pass talvoris-host, a settable clock and
// their own ticks.
import type { PageClipboard } from "../desktop/secure-copy";
import type { CommandCall } from "../practice/core-ports";
import type { Clock } from "../practice/ports";
import type { Upkeep } from "./upkeep";

/** Where the look of the interface is kept while no practice is open. */
export interface LookStore {
  read(): string;
  write(json: string): void;
}

/** Unlocking without the password, where the system offers it; `pin` is what the user typed. */
export interface QuickUnlock {
  unlock(pin: string): Promise<void>;
}

export interface ControllerPorts {
  /** The core's commands; null outside the program's window, where there is no bridge. */
  readonly call: CommandCall | null;
  readonly clock: Clock;
  /** Starts a repeating timer. */
  readonly every: (ms: number, run: () => void) => void;
  readonly lookStore: LookStore;
  /** Where the restore-pending marker waits out an interrupted restore (the page's local storage). */
  readonly restoreMarker: LookStore;
  readonly upkeep: Upkeep;
  /** null where the system offers no quick unlock. */
  readonly quickUnlock: QuickUnlock | null;
  /** The page's own clipboard, where a copy goes when the core's cannot take it. */
  readonly clipboard: PageClipboard;
  /** Runs `task` once after `ms` milliseconds. */
  readonly later: (ms: number, task: () => void) => void;
}
