// The keyboard of the ready practice. While the user types in a field only
// shortcuts with Ctrl or Alt work; while a dialog is open none of these do.
// Esc twice within 600 ms hides the screen and locks.

export type ShellAction =
  | { readonly kind: "lock" }
  | { readonly kind: "panic" }
  | { readonly kind: "back" }
  | { readonly kind: "discreet" }
  | { readonly kind: "menu"; readonly digit: number };

export interface KeyPress {
  readonly key: string;
  /** The physical key ("Digit1"), which names digits on every keyboard layout. */
  readonly code: string;
  readonly altKey: boolean;
  readonly ctrlKey: boolean;
  readonly shiftKey: boolean;
  readonly metaKey: boolean;
  /** Held down: the system repeats the key. */
  readonly repeat: boolean;
  /** Milliseconds on the controller's clock. */
  readonly at: number;
  readonly inField: boolean;
  readonly dialogOpen: boolean;
}

export const PANIC_WINDOW_MS = 600;

export class ShellKeys {
  private lastEscape: number | null = null;

  /** `panicOn`: whether the practice has the panic key switched on. */
  press(press: KeyPress, panicOn: boolean): ShellAction | null {
    if (press.dialogOpen) {
      this.reset();
      return null;
    }
    if (press.key !== "Escape") this.lastEscape = null;
    const modified = modifiedAction(press);
    if (modified !== null || press.inField) return modified;
    if (press.key === "Backspace" && !press.altKey && !press.ctrlKey && !press.shiftKey && !press.metaKey) return { kind: "back" };
    if (press.key === "Escape" && panicOn && !press.repeat) return this.escape(press.at);
    return null;
  }

  /** Something took the Esc key for itself (a menu, a preview): the count starts again. */
  reset(): void {
    this.lastEscape = null;
  }

  private escape(at: number): ShellAction | null {
    if (this.lastEscape !== null && at - this.lastEscape <= PANIC_WINDOW_MS) {
      this.lastEscape = null;
      return { kind: "panic" };
    }
    this.lastEscape = at;
    return null;
  }
}

function modifiedAction(press: KeyPress): ShellAction | null {
  if (press.metaKey) return null;
  if (press.ctrlKey && !press.altKey && !press.shiftKey && press.key.toLowerCase() === "l") return { kind: "lock" };
  if (press.ctrlKey && !press.altKey && press.shiftKey && press.key.toLowerCase() === "d") return { kind: "discreet" };
  if (press.altKey && !press.ctrlKey && !press.shiftKey) {
    if (press.key === "ArrowLeft") return { kind: "back" };
    const digit = /^Digit(\d)$/.exec(press.code)?.[1] ?? /^\d$/.exec(press.key)?.[0];
    if (digit !== undefined) return { kind: "menu", digit: Number(digit) };
  }
  return null;
}
