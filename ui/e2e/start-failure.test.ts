// A start that cannot open a window says why, in the program's own words, on
// stderr, and ends with status 1 instead of only GTK's warning.
import { describe, expect, it } from "vitest";
import { deferCleanup } from "./harness/cleanup";
import { programBinary } from "./harness/paths";
import { launch, within } from "./harness/processes";

describe("start-up failure", () => {
  const cases: Array<[string, Record<string, string>, string]> = [
    ["no display at all", {}, "nie je nastavený žiadny displej (ani DISPLAY, ani WAYLAND_DISPLAY)."],
    ["a display that is not there", { DISPLAY: ":9999" }, "displej :9999 sa nedá otvoriť."],
  ];
  it.each(cases)("reports %s with the Slovak start-up message and status 1", async (_, display, cause) => {
    const program = await launch("program without a display", programBinary, [], {
      env: { PATH: process.env["PATH"] ?? "/usr/bin:/bin", LANG: "C.UTF-8", HOME: "/nonexistent", ...display },
    });
    deferCleanup(() => program.stop());
    const ended = await within("the program to end", program.exit);
    expect(ended, program.recentOutput).toEqual({ code: 1, signal: null });
    expect(program.recentOutput).toContain(`Talvoris sa nepodarilo spustiť: ${cause}`);
  });
});
