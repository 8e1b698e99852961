// Deferred actions under the undo bar: carried out after the time runs out,
// dropped by undo, carried out first when the same key comes again, all of
// them carried out by a flush (lock, leaving, closing), and with undo off run
// at once after their question.
import { describe, expect, it } from "vitest";
import { DeferredActions, deferredTexts, UNDO_MS, type Undoable } from "../../src/app/deferred.svelte";

function rig(enabled = true, answer = true) {
  const timers: { ms: number; task: () => void }[] = [];
  const notices: string[] = [];
  const questions: string[] = [];
  const done: string[] = [];
  const deferred = new DeferredActions({
    later: (ms, task) => timers.push({ ms, task }),
    enabled: () => enabled,
    ask: async (question) => {
      questions.push(question.text);
      return answer;
    },
    notify: (text) => notices.push(text),
    changed: () => undefined,
  });
  const action = (key: string, fail = false): Undoable => ({
    key,
    done: `${key} je zmazaná.`,
    ask: { text: `Zmazať ${key}?` },
    run: async () => {
      if (fail) throw new Error("Databáza je zamknutá.");
      done.push(key);
    },
  });
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  return { deferred, timers, notices, questions, done, action, settle };
}

describe("deferred actions", () => {
  it("carries the action out when its time runs out, and not before", async () => {
    const { deferred, timers, done, action, settle } = rig();
    await deferred.queue(action("úloha:1"));
    expect([deferred.isWaiting("úloha:1"), done, timers.map((timer) => timer.ms)]).toEqual([true, [], [UNDO_MS]]);
    timers[0]!.task();
    await settle();
    expect([deferred.isWaiting("úloha:1"), done]).toEqual([false, ["úloha:1"]]);
  });

  it("drops an undone action, and its timer then does nothing", async () => {
    const { deferred, timers, notices, done, action, settle } = rig();
    await deferred.queue(action("úloha:1"));
    deferred.undo("úloha:1");
    timers[0]!.task();
    await settle();
    expect([done, notices, deferred.waiting]).toEqual([[], [deferredTexts.undone], []]);
  });

  it("carries out a waiting action first when the same key comes again, and everything on a flush", async () => {
    const { deferred, done, action } = rig();
    await deferred.queue(action("úloha:1"));
    await deferred.queue(action("úloha:2"));
    await deferred.queue(action("úloha:1"));
    expect(done).toEqual(["úloha:1"]);
    await deferred.flush();
    expect([done, deferred.waiting]).toEqual([["úloha:1", "úloha:2", "úloha:1"], []]);
  });

  it("reports a failure as a notice, nothing changed", async () => {
    const { deferred, notices, action } = rig();
    await deferred.queue(action("úloha:1", true));
    await deferred.flush();
    expect(notices).toEqual([deferredTexts.failed("Databáza je zamknutá.")]);
  });

  it.each([
    [true, ["úloha:1"]],
    [false, []],
  ])("with undo off asks first and runs at once (answer %s)", async (answer, ran) => {
    const { deferred, questions, done, timers, action } = rig(false, answer);
    await deferred.queue(action("úloha:1"));
    expect([questions, done, timers, deferred.waiting]).toEqual([["Zmazať úloha:1?"], ran, [], []]);
  });
});
