import { describe, expect, it } from "vitest";
import { DictationKeys, type KeyPress, type RecorderPhase } from "../../../src/practice/dictation/dictation-keys";

const ctrlSpace: KeyPress = { key: " ", ctrlKey: true, altKey: false, shiftKey: false, metaKey: false, repeat: false, timeStamp: 0 };
const ready = { ready: true, hint: null };

/** Presses and releases carry the time of their event, as the page's events do. */
function keys() {
  let now = 0;
  const inner = new DictationKeys();
  const binding = {
    down: (press: KeyPress, phase: RecorderPhase, target: { ready: boolean; hint: string | null } | null) =>
      inner.down({ ...press, timeStamp: now }, phase, target),
    up: (key: string) => inner.up({ key, timeStamp: now }),
    blur: () => inner.blur(),
  };
  return { binding, wait: (ms: number) => (now += ms) };
}

describe("Ctrl+Space", () => {
  it("held for 400 ms or more talks until released", () => {
    const { binding, wait } = keys();
    expect(binding.down(ctrlSpace, "idle", ready)).toEqual({ action: "start", consume: true });
    wait(400);
    expect(binding.up(" ")).toEqual({ action: "stop", consume: true });
  });

  it("counts the hold by the events' own times, however late the release is handled", () => {
    const binding = new DictationKeys();
    expect(binding.down({ ...ctrlSpace, timeStamp: 10_000 }, "idle", ready).action).toBe("start");
    // Opening the microphone kept the page busy; the release, 120 ms after the press, is handled a second later.
    expect(binding.up({ key: " ", timeStamp: 10_120 })).toEqual({ action: null, consume: true });
    expect(binding.down({ ...ctrlSpace, timeStamp: 14_000 }, "recording", ready)).toEqual({ action: "stop", consume: true });
  });

  it("tapped keeps recording; the next press stops and its release does nothing", () => {
    const { binding, wait } = keys();
    binding.down(ctrlSpace, "idle", ready);
    wait(399);
    expect(binding.up("Control").action).toBeNull();
    wait(5000);
    expect(binding.down(ctrlSpace, "recording", ready)).toEqual({ action: "stop", consume: true });
    wait(1000);
    expect(binding.up(" ")).toEqual({ action: null, consume: true });
    expect(binding.up("Control")).toEqual({ action: null, consume: false });
  });

  it.each<{ phase: RecorderPhase; repeat: boolean; target: { ready: boolean; hint: string | null } | null; action: string | null; consume: boolean }>([
    { phase: "finishing", repeat: false, target: ready, action: null, consume: true },
    { phase: "recording", repeat: true, target: ready, action: null, consume: true },
    { phase: "idle", repeat: false, target: { ready: false, hint: "Diktovanie zapnete…" }, action: "hint", consume: true },
    { phase: "idle", repeat: false, target: null, action: null, consume: false },
    { phase: "starting", repeat: false, target: ready, action: "stop", consume: true },
  ])("in phase $phase (repeat $repeat) does $action", ({ phase, repeat, target, action, consume }) => {
    const { binding } = keys();
    expect(binding.down({ ...ctrlSpace, repeat }, phase, target)).toEqual({ action, consume });
  });

  it("is only Ctrl+Space without Alt, Shift or Meta", () => {
    const { binding } = keys();
    for (const extra of [{ altKey: true }, { shiftKey: true }, { metaKey: true }, { ctrlKey: false }]) {
      expect(binding.down({ ...ctrlSpace, ...extra }, "idle", ready).consume).toBe(false);
    }
  });

  it("stops when the window loses focus while the key is held", () => {
    const { binding } = keys();
    binding.down(ctrlSpace, "idle", ready);
    expect(binding.blur()).toBe("stop");
    expect(binding.blur()).toBeNull();
  });
});

describe("Esc", () => {
  it.each<{ phase: RecorderPhase; action: string | null; consume: boolean }>([
    { phase: "starting", action: "cancel", consume: true },
    { phase: "recording", action: "cancel", consume: true },
    { phase: "finishing", action: null, consume: false },
    { phase: "idle", action: null, consume: false },
  ])("in phase $phase does $action", ({ phase, action, consume }) => {
    const { binding } = keys();
    expect(binding.down({ ...ctrlSpace, key: "Escape", ctrlKey: false }, phase, ready)).toEqual({ action, consume });
  });

  it("while the key is held leaves nothing to stop on release", () => {
    const { binding, wait } = keys();
    binding.down(ctrlSpace, "idle", ready);
    binding.down({ ...ctrlSpace, key: "Escape", ctrlKey: false }, "recording", ready);
    wait(2000);
    expect(binding.up(" ").action).toBeNull();
  });
});
