import { describe, expect, it, vi } from "vitest";
import { listen } from "../../src/core/events";

// The shell's way in: a global function, called with the event name and its payload.
function shellDelivers(name: string, payload: unknown): void {
  const receive = globalThis.__talvorisEvent;
  if (receive === undefined) throw new Error("no __talvorisEvent receiver installed");
  receive(name, payload);
}

describe("events", () => {
  it("delivers each event only to the handlers of its name, until they unsubscribe", () => {
    const progress = vi.fn();
    const dictation = vi.fn();
    const stopProgress = listen("files-progress", progress);
    const stopDictation = listen("dictation-progress", dictation);

    shellDelivers("files-progress", { done: 1, total: 4 });
    shellDelivers("dictation-progress", { received: 10 });
    stopProgress();
    stopProgress();
    shellDelivers("files-progress", { done: 2, total: 4 });
    shellDelivers("dictation-progress", { received: 20 });
    stopDictation();

    expect(progress.mock.calls).toEqual([[{ done: 1, total: 4 }]]);
    expect(dictation.mock.calls).toEqual([[{ received: 10 }], [{ received: 20 }]]);
  });

  it("ignores an event nobody listens to", () => {
    expect(() => shellDelivers("files-backup-progress", {})).not.toThrow();
  });

  it("reaches every handler of one delivery even when one unsubscribes another", () => {
    const seen: string[] = [];
    let stopSecond = () => {};
    const stopFirst = listen("e-unsubscribe", () => {
      seen.push("first");
      stopSecond();
    });
    stopSecond = listen("e-unsubscribe", () => seen.push("second"));

    shellDelivers("e-unsubscribe", null);
    shellDelivers("e-unsubscribe", null);
    stopFirst();

    expect(seen).toEqual(["first", "second", "first"]);
  });

  it("runs the remaining handlers when one throws, then rethrows the failures", () => {
    const after = vi.fn();
    const broken = new Error("handler broke");
    const stops = [
      listen("e-throw", () => {
        throw broken;
      }),
      listen("e-throw", after),
    ];
    expect(() => shellDelivers("e-throw", 1)).toThrow(broken);
    expect(after).toHaveBeenCalledWith(1);

    stops.push(
      listen("e-throw", () => {
        throw new Error("second broke");
      }),
    );
    expect(() => shellDelivers("e-throw", 2)).toThrow(AggregateError);
    expect(after).toHaveBeenCalledTimes(2);
    stops.forEach((stop) => stop());
  });
});
