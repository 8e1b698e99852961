// Printing through a hidden frame, with the time controlled: the frame runs
// no script, the dialog opens 250 ms after the page loaded, and the frame is
// gone after 60 s.
import { describe, expect, it } from "vitest";
import { FRAME_LIFETIME_MS, PRINT_DELAY_MS, printInFrame } from "../../src/desktop/print-frame";

class FakeFrame {
  readonly attributes = new Map<string, string>();
  readonly style = { cssText: "" };
  readonly calls: string[] = [];
  tabIndex = 0;
  src = "";
  removed = false;
  private onload: (() => void) | null = null;
  readonly contentWindow = { focus: () => this.calls.push("focus"), print: () => this.calls.push("print") };
  setAttribute(name: string, value: string): void {
    this.attributes.set(name, value);
  }
  addEventListener(_type: string, listener: () => void): void {
    this.onload = listener;
  }
  load(): void {
    this.onload?.();
  }
  remove(): void {
    this.removed = true;
  }
}

describe("printing in a hidden frame", () => {
  it("loads the page without scripts, prints after 250 ms and removes the frame after 60 s", () => {
    const frames: FakeFrame[] = [];
    const appended: FakeFrame[] = [];
    const timers: { ms: number; task: () => void }[] = [];
    const document = {
      createElement: () => {
        const frame = new FakeFrame();
        frames.push(frame);
        return frame;
      },
      body: { append: (frame: FakeFrame) => appended.push(frame) },
    } as unknown as Document;
    printInFrame("<p>&lt;img src=x&gt;</p>", { document, later: (ms, task) => timers.push({ ms, task }) });

    const [frame] = frames;
    expect(appended).toEqual([frame]);
    expect(frame!.attributes.get("sandbox")).toBe("allow-same-origin allow-modals");
    expect(frame!.src).toMatch(/^blob:/);
    expect(timers.map((timer) => timer.ms)).toEqual([FRAME_LIFETIME_MS]);

    frame!.load();
    expect(timers.map((timer) => timer.ms)).toEqual([FRAME_LIFETIME_MS, PRINT_DELAY_MS]);
    expect(frame!.calls).toEqual([]);
    timers[1]!.task();
    expect(frame!.calls).toEqual(["focus", "print"]);
    expect(frame!.removed).toBe(false);
    timers[0]!.task();
    expect(frame!.removed).toBe(true);
  });
});
