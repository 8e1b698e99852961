// Leaving a form: nothing typed closes at once; typed data only when the user agrees.
import { describe, expect, it } from "vitest";
import { Dialogs } from "../../src/app/dialogs.svelte";
import { leaveFormTexts, mayLeaveForm } from "../../src/app/leave-form";

describe("leaving a form", () => {
  it("closes an untouched form without asking", async () => {
    const dialogs = new Dialogs();
    await expect(mayLeaveForm(dialogs, false)).resolves.toBe(true);
    expect(dialogs.current).toBeNull();
  });

  it.each([
    [true, true],
    [false, false],
    [null, false],
  ])("asks before dropping typed data; the answer %j leaves: %j", async (answer, leaves) => {
    const dialogs = new Dialogs();
    const leaving = mayLeaveForm(dialogs, true);
    expect(dialogs.current).toMatchObject({ kind: "ask", title: leaveFormTexts.title, ok: leaveFormTexts.ok, danger: true });
    dialogs.answer(answer);
    await expect(leaving).resolves.toBe(leaves);
  });
});
