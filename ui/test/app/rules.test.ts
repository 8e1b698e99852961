// The controller's small decisions, each as a table of cases.
import { describe, expect, it } from "vitest";
import { backupDue } from "../../src/app/daily-backup";
import { passwordAge } from "../../src/app/password-age";
import { layoutOf } from "../../src/app/layout";
import { ShellKeys, type KeyPress } from "../../src/app/shell-keys";
import { failedAttemptsText } from "../../src/app/unlock-report";
import { checkNewPassword, quizPositions, wordMatches } from "../../src/app/vault-input";
import { FieldError } from "../../src/practice/errors";

describe("daily backup due", () => {
  const today = "2026-12-13";
  it.each([
    { case: "no backup yet", lastBackup: "", only: false, now: 5, at: 5, due: true },
    { case: "yesterday's backup", lastBackup: "2026-12-12T18:00", only: true, now: 5, at: 5, due: true },
    { case: "today's backup, at unlock", lastBackup: "2026-12-13T08:00", only: false, now: 9, at: 5, due: false },
    { case: "today's backup, nothing changed", lastBackup: "2026-12-13T08:00", only: true, now: 5, at: 5, due: false },
    { case: "today's backup, changes since", lastBackup: "2026-12-13T08:00", only: true, now: 6, at: 5, due: true },
    { case: "counter of another connection", lastBackup: "2026-12-13T08:00", only: true, now: 2, at: 40, due: true },
    { case: "counter not known", lastBackup: "2026-12-13T08:00", only: true, now: 0, at: null, due: true },
  ])("$case", ({ lastBackup, only, now, at, due }) => {
    expect(backupDue({ lastBackup, today, changesNow: now, changesAtBackup: at }, only)).toBe(due);
  });
});

describe("password age after a quick unlock", () => {
  it.each([
    { passwordAt: "", later: 0, today: "2026-12-13", age: { kind: "record" } },
    { passwordAt: "2026-02-30", later: 0, today: "2026-12-13", age: { kind: "record" } },
    { passwordAt: "2026-12-14", later: 0, today: "2026-12-13", age: { kind: "record" } },
    { passwordAt: "2026-11-30", later: 0, today: "2026-12-13", age: { kind: "fresh" } },
    { passwordAt: "2026-11-29", later: 0, today: "2026-12-13", age: { kind: "ask", later: 2 } },
    { passwordAt: "2026-11-29", later: 1, today: "2026-12-13", age: { kind: "ask", later: 1 } },
    { passwordAt: "2026-01-01", later: 2, today: "2026-12-13", age: { kind: "ask", later: 0 } },
    // 29 March 2026 has 23 hours in Central Europe; days are still whole days.
    { passwordAt: "2026-03-15", later: 0, today: "2026-03-29", age: { kind: "ask", later: 2 } },
  ])("$passwordAt with $later postponements on $today", ({ passwordAt, later, today, age }) => {
    expect(passwordAge(passwordAt, later, today)).toEqual(age);
  });
});

describe("shell keys", () => {
  const press = (key: string, at: number, more: Partial<KeyPress> = {}): KeyPress => ({
    key,
    code: "",
    altKey: false,
    ctrlKey: false,
    shiftKey: false,
    metaKey: false,
    repeat: false,
    at,
    inField: false,
    dialogOpen: false,
    ...more,
  });
  const run = (presses: KeyPress[]) => {
    const keys = new ShellKeys();
    return presses.map((p) => keys.press(p, true)?.kind ?? null);
  };

  it.each([
    { case: "Esc twice within 600 ms", presses: [press("Escape", 0), press("Escape", 600)], last: "panic" },
    { case: "Esc twice 700 ms apart", presses: [press("Escape", 0), press("Escape", 700)], last: null },
    { case: "a held Esc", presses: [press("Escape", 0), press("Escape", 30, { repeat: true })], last: null },
    { case: "another key between", presses: [press("Escape", 0), press("a", 100), press("Escape", 200)], last: null },
    { case: "a dialog open", presses: [press("Escape", 0), press("Escape", 100, { dialogOpen: true })], last: null },
    { case: "Esc twice in a field", presses: [press("Escape", 0, { inField: true }), press("Escape", 100, { inField: true })], last: "panic" },
    { case: "Esc in a field, then outside", presses: [press("Escape", 0, { inField: true }), press("Escape", 500)], last: "panic" },
    { case: "a held Esc, then Esc", presses: [press("Escape", 0), press("Escape", 30, { repeat: true }), press("Escape", 400)], last: "panic" },
    { case: "Esc that ends full-screen writing", presses: [press("Escape", 0, { handled: true }), press("Escape", 100)], last: null },
    { case: "F11 between", presses: [press("Escape", 0), press("F11", 100), press("Escape", 200)], last: null },
    { case: "Ctrl+K in a field", presses: [press("k", 0, { ctrlKey: true, inField: true })], last: "palette" },
    { case: "Ctrl+K over a dialog", presses: [press("k", 0, { ctrlKey: true, dialogOpen: true })], last: "palette" },
    { case: "F1 over a dialog", presses: [press("F1", 0, { dialogOpen: true })], last: "help" },
    { case: "Ctrl+L over a dialog", presses: [press("l", 0, { ctrlKey: true, dialogOpen: true })], last: null },
    { case: "Alt+N", presses: [press("n", 0, { altKey: true, code: "KeyN" })], last: "newAppointment" },
    { case: "Alt+K in a field", presses: [press("k", 0, { altKey: true, code: "KeyK", inField: true })], last: "newClient" },
    { case: "/ outside fields", presses: [press("/", 0)], last: "focusSearch" },
    { case: "/ in a field", presses: [press("/", 0, { inField: true })], last: null },
    { case: "? outside fields", presses: [press("?", 0, { shiftKey: true })], last: "keyMap" },
    { case: "Ctrl+L in a field", presses: [press("l", 0, { ctrlKey: true, inField: true })], last: "lock" },
    { case: "Backspace outside fields", presses: [press("Backspace", 0)], last: "back" },
    { case: "Backspace in a field", presses: [press("Backspace", 0, { inField: true })], last: null },
    { case: "Alt+←", presses: [press("ArrowLeft", 0, { altKey: true })], last: "back" },
    { case: "Alt+2 on a Slovak keyboard", presses: [press("ľ", 0, { altKey: true, code: "Digit2" })], last: "menu" },
    { case: "Ctrl+Shift+D in a field", presses: [press("D", 0, { ctrlKey: true, shiftKey: true, inField: true })], last: "discreet" },
    { case: "Ctrl+D", presses: [press("d", 0, { ctrlKey: true })], last: null },
  ])("$case", ({ presses, last }) => {
    expect(run(presses).at(-1)).toBe(last);
  });

  it("reads the digit of Alt+digit from the physical key", () => {
    expect(new ShellKeys().press(press("ľ", 0, { altKey: true, code: "Digit2" }), true)).toEqual({ kind: "menu", digit: 2 });
    expect(new ShellKeys().press(press("0", 0, { altKey: true }), true)).toEqual({ kind: "menu", digit: 0 });
  });

  it("does not panic while the practice has the panic key off", () => {
    const keys = new ShellKeys();
    expect([keys.press(press("Escape", 0), false), keys.press(press("Escape", 100), false)]).toEqual([null, null]);
  });
});

describe("texts and checks of the vault screens", () => {
  it.each([
    [1, "Od posledného odomknutia: 1 nesprávne heslo. Ak ste to neboli vy, zmeňte heslo (Nastavenia › Heslo a ochrana)."],
    [3, "Od posledného odomknutia: 3 nesprávne heslá. Ak ste to neboli vy, zmeňte heslo (Nastavenia › Heslo a ochrana)."],
    [5, "Od posledného odomknutia: 5 nesprávnych hesiel. Ak ste to neboli vy, zmeňte heslo (Nastavenia › Heslo a ochrana)."],
  ])("reports %i failed attempts", (count, text) => {
    expect(failedAttemptsText(count)).toBe(text);
  });

  it.each([
    { password: "krátke", again: "krátke", field: "password" },
    // Ten characters, though fewer than ten would fit in five UTF-16 pairs.
    { password: "🔒🔒🔒🔒🔒", again: "🔒🔒🔒🔒🔒", field: "password" },
    { password: "dlhé heslo 1", again: "dlhé heslo 2", field: "again" },
    { password: "čučoriedka", again: "čučoriedka", field: null },
  ])("checks a new password $password", ({ password, again, field }) => {
    let failure: unknown = null;
    try {
      checkNewPassword(password, again);
    } catch (error) {
      failure = error;
    }
    expect(failure === null ? null : (failure as FieldError).field).toBe(field);
  });

  it.each([
    ["čučoriedka", "čučoriedka", true],
    ["CUCORIEDKA", "čučoriedka", true],
    ["cuco", "čučoriedka", true],
    ["cuc", "čučoriedka", false],
    ["cucoriedky", "čučoriedka", false],
  ])("takes %s for %s: %s", (typed, word, matches) => {
    expect(wordMatches(typed, word)).toBe(matches);
  });

  it("asks for distinct positions", () => {
    const draws = [4, 4, 0, 11, 7];
    expect(quizPositions(12, 3, () => draws.shift()!)).toEqual([1, 5, 12]);
  });
});

describe("layout", () => {
  it.each([
    [1280, 800, 100, { narrow: false, short: false }],
    [1280, 800, 140, { narrow: true, short: true }],
    [1200, 700, 100, { narrow: true, short: true }],
    [1700, 1050, 140, { narrow: false, short: false }],
    [1680, 980, 140, { narrow: true, short: true }],
    [1600, 990, 140, { narrow: true, short: false }],
  ])("%i×%i at %i %%", (width, height, font, layout) => {
    expect(layoutOf(width, height, font)).toEqual(layout);
  });
});
