import { describe, expect, it } from "vitest";
import { Dialogs } from "../../src/app/dialogs.svelte";
import { DEFAULT_PREFS, parseLook, parsePrefs } from "../../src/app/ui-prefs";

describe("interface preferences", () => {
  it("reads valid values and takes the default for each invalid one", () => {
    const prefs = parsePrefs(
      JSON.stringify({
        theme: "vecer",
        font: 140,
        contrast: true,
        mini: "yes",
        route: { name: "client", id: "01J" },
        pinned: ["a", "a", "", "b", "x".repeat(80), 5, "c", "d", "e", "f", "g", "h", "i"],
        sorts: { "clients.list": { key: "last_name", dir: -1 }, "Bad": { key: "x", dir: 1 }, notes: { key: "at", dir: 2 } },
        split: { card: 100, notes: 2000, "two words": 300 },
        cardTab: "case",
      }),
    );
    expect(prefs).toEqual({
      ...DEFAULT_PREFS,
      theme: "vecer",
      font: 140,
      contrast: true,
      route: { name: "client", id: "01J" },
      pinned: ["a", "b", "c", "d", "e", "f", "g", "h"],
      sorts: { "clients.list": { key: "last_name", dir: -1 } },
      split: { card: 240, notes: 900 },
    });
  });

  it.each([
    ["", DEFAULT_PREFS.theme],
    ["not json", DEFAULT_PREFS.theme],
    ["[1]", DEFAULT_PREFS.theme],
    [JSON.stringify({ theme: "neon", font: 130 }), DEFAULT_PREFS.theme],
  ])("falls back to the defaults for %s", (json, theme) => {
    expect(parseLook(json)).toEqual({ theme, font: 100, contrast: false, calm: false });
  });

  it.each([
    [{ name: "settings" }, null],
    [{ name: "overview" }, { name: "overview" }],
    [{ name: "client", id: "" }, null],
  ])("remembers only screens that may open at start: %j", (route, kept) => {
    expect(parsePrefs(JSON.stringify({ route })).route).toEqual(kept);
  });
});

describe("dialogs", () => {
  it("shows questions one at a time and declines all of them when cancelled", async () => {
    const dialogs = new Dialogs();
    const first = dialogs.ask({ text: "Zmazať?" });
    const second = dialogs.askText({ label: "Názov", required: true });
    expect(dialogs.current).toMatchObject({ kind: "ask", title: "Naozaj?", text: "Zmazať?", cancel: "Zrušiť" });
    dialogs.answer(true);
    await expect(first).resolves.toBe(true);
    expect(dialogs.current).toMatchObject({ kind: "askText", label: "Názov" });

    const third = dialogs.tell("Hotovo", "Uložené.");
    dialogs.cancelAll();
    await expect(second).resolves.toBeNull();
    await expect(third).resolves.toBeUndefined();
    expect(dialogs.current).toBeNull();
  });

  it("hands back the trimmed text", async () => {
    const dialogs = new Dialogs();
    const answer = dialogs.askText({ label: "Názov" });
    dialogs.answer("  Škola  ");
    await expect(answer).resolves.toBe("Škola");
  });
});
