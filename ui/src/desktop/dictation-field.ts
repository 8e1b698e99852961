// A text field of the page as a dictation target, and Ctrl+Space bound to the
// recorder for the whole window.
import type { DictationField, DictationRecorder, DictationSink, RecorderTimers } from "../app/dictation-recorder.svelte";
import { DictationKeys, type KeyTarget } from "../practice/dictation/dictation-keys";

type TextElement = HTMLTextAreaElement | HTMLInputElement;

function fieldOf(element: TextElement): DictationField {
  return {
    hasFocus: () => element.ownerDocument.activeElement === element,
    selection: () => ({ start: element.selectionStart ?? element.value.length, end: element.selectionEnd ?? element.value.length }),
    select: (range) => element.setSelectionRange(range.start, range.end),
    recheckSpelling: () => {
      const checking = element.spellcheck;
      element.spellcheck = !checking;
      element.spellcheck = checking;
    },
  };
}

/** A field found when needed (it may be drawn anew), whose text lives in the screen's state. */
export function fieldSink(find: () => TextElement | null, read: () => string, replace: (text: string) => void): DictationSink {
  return {
    field: () => {
      const element = find();
      return element === null ? null : fieldOf(element);
    },
    read,
    replace,
  };
}

export interface DictationTarget extends KeyTarget {
  readonly key: string;
  readonly sink: DictationSink;
}

export const browserTimers: RecorderTimers = {
  now: () => performance.now(),
  every: (ms, task) => {
    const timer = setInterval(task, ms);
    return () => clearInterval(timer);
  },
  after: (ms, task) => {
    const timer = setTimeout(task, ms);
    return () => clearTimeout(timer);
  },
  nextFrame: (task) => void requestAnimationFrame(() => task()),
};

/**
 * Ctrl+Space in a field that `targetOf` knows dictates into it; Esc cancels.
 * Listens on the window before the page's own handlers; returns the unbinding.
 */
export function bindDictationKeys(
  recorder: DictationRecorder,
  targetOf: (element: Element | null) => DictationTarget | null,
  showHint: (hint: string) => void,
): () => void {
  const keys = new DictationKeys();
  let target: DictationTarget | null = null;
  const act = (action: string | null) => {
    if (action === "start" && target !== null) void recorder.start(target.key, target.sink);
    else if (action === "stop") void recorder.stop();
    else if (action === "cancel") recorder.cancel();
    else if (action === "hint" && target?.hint) showHint(target.hint);
  };
  const consume = (event: Event, decision: { consume: boolean }) => {
    if (!decision.consume) return;
    event.preventDefault();
    event.stopPropagation();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    target = targetOf(document.activeElement);
    const decision = keys.down(event, recorder.phase, target);
    consume(event, decision);
    act(decision.action);
  };
  const onKeyUp = (event: KeyboardEvent) => {
    const decision = keys.up(event);
    consume(event, decision);
    act(decision.action);
  };
  const onBlur = () => act(keys.blur());
  window.addEventListener("keydown", onKeyDown, true);
  window.addEventListener("keyup", onKeyUp, true);
  window.addEventListener("blur", onBlur);
  return () => {
    window.removeEventListener("keydown", onKeyDown, true);
    window.removeEventListener("keyup", onKeyUp, true);
    window.removeEventListener("blur", onBlur);
  };
}
