// The keyboard of the ready practice. While the user types in a field only
// shortcuts with Ctrl or Alt (and F1) work; while a dialog is open only the
// command bar and help. Esc twice within 600 ms hides the screen and locks,
// also from inside a field: the first Esc there still does its usual job.

export type ShellAction =
  | { readonly kind: "lock" }
  | { readonly kind: "panic" }
  | { readonly kind: "back" }
  | { readonly kind: "discreet" }
  | { readonly kind: "palette" }
  | { readonly kind: "help" }
  | { readonly kind: "keyMap" }
  | { readonly kind: "focusSearch" }
  | { readonly kind: "newAppointment" }
  | { readonly kind: "newClient" }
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
  /** A part of the screen took the key for itself (a menu, a preview, the end of full-screen writing). */
  readonly handled?: boolean;
}

export const PANIC_WINDOW_MS = 600;

export class ShellKeys {
  private lastEscape: number | null = null;

  /** `panicOn`: whether the practice has the panic key switched on. */
  press(press: KeyPress, panicOn: boolean): ShellAction | null {
    if (press.dialogOpen) {
      this.reset();
      return dialogAction(press);
    }
    if (press.key === "Escape") return this.escape(press, panicOn);
    this.lastEscape = null;
    const modified = modifiedAction(press);
    if (modified !== null || press.inField) return modified;
    return plainAction(press);
  }

  /** Something took the Esc key for itself (a menu, a preview): the count starts again. */
  reset(): void {
    this.lastEscape = null;
  }

  private escape(press: KeyPress, panicOn: boolean): ShellAction | null {
    // A held key neither counts nor breaks the count.
    if (press.repeat) return null;
    if (!panicOn || press.handled === true) {
      this.reset();
      return null;
    }
    if (this.lastEscape !== null && press.at - this.lastEscape <= PANIC_WINDOW_MS) {
      this.lastEscape = null;
      return { kind: "panic" };
    }
    this.lastEscape = press.at;
    return null;
  }
}

const noModifier = (press: KeyPress) => !press.altKey && !press.ctrlKey && !press.metaKey;

function dialogAction(press: KeyPress): ShellAction | null {
  const action = modifiedAction(press) ?? (press.key === "F1" ? { kind: "help" as const } : null);
  return action?.kind === "palette" || action?.kind === "help" ? action : null;
}

function modifiedAction(press: KeyPress): ShellAction | null {
  if (press.metaKey) return null;
  if (press.key === "F1" && !press.altKey && !press.ctrlKey) return { kind: "help" };
  const key = press.key.toLowerCase();
  if (press.ctrlKey && !press.altKey && !press.shiftKey) {
    if (key === "l") return { kind: "lock" };
    if (key === "k") return { kind: "palette" };
  }
  if (press.ctrlKey && !press.altKey && press.shiftKey && key === "d") return { kind: "discreet" };
  if (press.altKey && !press.ctrlKey && !press.shiftKey) {
    if (press.key === "ArrowLeft") return { kind: "back" };
    if (press.code === "KeyN" || key === "n") return { kind: "newAppointment" };
    if (press.code === "KeyK" || key === "k") return { kind: "newClient" };
    const digit = /^Digit(\d)$/.exec(press.code)?.[1] ?? /^\d$/.exec(press.key)?.[0];
    if (digit !== undefined) return { kind: "menu", digit: Number(digit) };
  }
  return null;
}

function plainAction(press: KeyPress): ShellAction | null {
  if (!noModifier(press)) return null;
  if (press.key === "Backspace" && !press.shiftKey) return { kind: "back" };
  if (press.key === "/") return { kind: "focusSearch" };
  if (press.key === "?") return { kind: "keyMap" };
  return null;
}
