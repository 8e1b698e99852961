// Ctrl+Space dictates: held, it talks until released; tapped (under 400 ms),
// it keeps recording hands-free until the next Ctrl+Space. Esc throws the
// recording away.

export type RecorderPhase = "idle" | "starting" | "recording" | "finishing";

export const HOLD_MS = 400;

export interface KeyPress {
  readonly key: string;
  readonly ctrlKey: boolean;
  readonly altKey: boolean;
  readonly shiftKey: boolean;
  readonly metaKey: boolean;
  readonly repeat: boolean;
  /**
   * When the key went down or up, as the event itself says (milliseconds). A
   * busy page may handle a release long after it happened: a quick tap must
   * not pass for a hold because opening the microphone kept the page busy.
   */
  readonly timeStamp: number;
}

export type KeyRelease = Pick<KeyPress, "key" | "timeStamp">;

/** What the focused field offers; null when it is no dictation target. */
export interface KeyTarget {
  readonly ready: boolean;
  readonly hint: string | null;
}

export type KeyAction = "start" | "stop" | "cancel" | "hint" | null;

export interface KeyDecision {
  readonly action: KeyAction;
  /** The event is the dictation's: no default action, no further handlers. */
  readonly consume: boolean;
}

const PASS: KeyDecision = { action: null, consume: false };
const SWALLOW: KeyDecision = { action: null, consume: true };

export function isDictationKey(press: KeyPress): boolean {
  return press.ctrlKey && !press.altKey && !press.shiftKey && !press.metaKey && (press.key === " " || press.key === "Spacebar");
}

export class DictationKeys {
  /** Since when the press that started the recording is held; null when none is. */
  private heldSince: number | null = null;
  private swallowRelease = false;

  down(press: KeyPress, phase: RecorderPhase, target: KeyTarget | null): KeyDecision {
    if (press.key === "Escape") return this.escape(phase);
    if (!isDictationKey(press) || target === null) return PASS;
    if (press.repeat || phase === "finishing") return SWALLOW;
    if (!target.ready) return target.hint === null ? SWALLOW : { action: "hint", consume: true };
    if (phase === "idle") {
      this.heldSince = press.timeStamp;
      this.swallowRelease = false;
      return { action: "start", consume: true };
    }
    this.heldSince = null;
    this.swallowRelease = true;
    return { action: "stop", consume: true };
  }

  /** Releasing Space or Ctrl ends the press. */
  up(release: KeyRelease): KeyDecision {
    const key = release.key;
    if (key !== " " && key !== "Spacebar" && key !== "Control") return PASS;
    if (this.swallowRelease) {
      this.swallowRelease = false;
      return SWALLOW;
    }
    if (this.heldSince === null) return PASS;
    const held = release.timeStamp - this.heldSince;
    this.heldSince = null;
    return held >= HOLD_MS ? { action: "stop", consume: true } : SWALLOW;
  }

  /** The window lost focus: a held key will never be seen released. */
  blur(): KeyAction {
    if (this.heldSince === null) return null;
    this.heldSince = null;
    return "stop";
  }

  private escape(phase: RecorderPhase): KeyDecision {
    if (phase !== "starting" && phase !== "recording") return PASS;
    this.heldSince = null;
    this.swallowRelease = false;
    return { action: "cancel", consume: true };
  }
}
