// Rules without storage: text shortcuts while typing, the care settings'
// fallbacks, file names as the user gives them, and folder name keys.
import { describe, expect, it } from "vitest";
import { DEFAULT_SHORTCUTS, parseCareSettings, shortcutsInForce } from "../../../src/practice/care/care-settings";
import { expandShortcut } from "../../../src/practice/care/shortcuts";
import { nameKey } from "../../../src/practice/client-groups/folder-names";
import { cleanedName, jpegName } from "../../../src/practice/files/file-names";

describe("text shortcuts", () => {
  const cases: [string, number, string | null, number | null][] = [
    [";dz ", 4, "Domáca úloha: ", 14],
    ["Dnes ;ds\n", 9, "Dnes Dohodli sme sa, že \n", 25],
    [";pk ", 4, "Klient/ka prišiel/a načas, spolupracoval/a. ", 44],
    [";dz mama", 4, "Domáca úloha: mama", 14],
    ["x;dz ", 5, null, null],
    [";DZ ", 4, null, null],
    [";dz", 3, null, null],
    [" ", 1, null, null],
  ];
  it.each(cases)("%j with the caret at %i", (text, caret, expanded, newCaret) => {
    const result = expandShortcut(text, caret, DEFAULT_SHORTCUTS);
    expect(result).toEqual(expanded === null ? null : { text: expanded, caret: newCaret });
  });
});

describe("care settings", () => {
  it("falls back to the defaults value by value", () => {
    const settings = parseCareSettings(
      JSON.stringify({
        absent_days: 0,
        load_day: 31,
        load_week: 150,
        recording_days: 0,
        shortcuts: [{ abbr: " ", text: "x" }, { abbr: ";a", text: "Ahoj" }],
        extras: [{ id: "homework", label: "x" }, { id: "x-mine", label: "Moje" }],
        templates_use: { "cbt-1": true, "Bad Id": true, "x-2": "yes" },
        ticks: { "a.b": "2026-12-01", "A.B": "x" },
        wizard: "later",
        rpo: { state: "found", ico: "12345678" },
      }),
    );
    expect(settings).toMatchObject({
      absent_days: 0,
      load_day: 0,
      load_week: 150,
      recording_days: 30,
      shortcuts: [{ abbr: ";a", text: "Ahoj" }],
      extras: [{ id: "x-mine", label: "Moje" }],
      templates_use: { "cbt-1": true },
      ticks: { "a.b": "2026-12-01" },
      wizard: "",
      rpo: { source: "", at: "", state: "found", ico: "12345678" },
    });
    expect(parseCareSettings("{broken")).toEqual(parseCareSettings(""));
    expect(shortcutsInForce(parseCareSettings(JSON.stringify({ shortcuts: [] })))).toEqual(DEFAULT_SHORTCUTS);
  });
});

describe("names", () => {
  it.each([
    ["nový", "starý.pdf", "nový.pdf"],
    ["a\tb\u0007c", "x", "a b c"],
    ["foto.jpeg", "x.png", "foto.jpeg"],
    ["záznam", "bez-pripony", "záznam"],
    ["záznam", "archív.tar.gz", "záznam.gz"],
  ])("%j after %j is %j", (typed, previous, stored) => {
    expect(cleanedName(typed, previous)).toBe(stored);
  });

  it("gives shrunk pictures a .jpg name and keys folder names without diacritics and case", () => {
    expect(["tabuľa.PNG", "a.webp", "b.bmp", "c.jpeg", "d.gif"].map(jpegName)).toEqual(["tabuľa.jpg", "a.jpg", "b.jpg", "c.jpeg", "d.gif"]);
    expect(new Set(["Deti", "deti", "DETÍ", " deti "].map(nameKey)).size).toBe(1);
    expect(nameKey("Ďalší")).toBe(nameKey("dalsi"));
  });
});
