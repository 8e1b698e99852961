// School records in the real window, in school mode: a school with two
// pupils in 8.A, the class rollover moving them to 9.A and its undo; then a
// group activity with a meeting and a request in the request book.
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { callFromPage } from "./harness/page";
import { choose, openSettings, screenshot, setUpPractice, testid, unlock, waitForScreen } from "./harness/practice";

const PASSWORD = "školská jeseň 2026";

async function pageCall<T>(browser: Browser, command: string, args: object): Promise<T> {
  const answer = await callFromPage(browser, { command, body: JSON.stringify(args) });
  expect(answer.status, answer.body).toBe(200);
  return JSON.parse(answer.body) as T;
}

async function addPupil(browser: Browser, firstName: string, lastName: string, schoolId: string, className: string): Promise<void> {
  await testid(browser, "menu-clients").click();
  await testid(browser, "new-client").click();
  await testid(browser, "client-first-name").setValue(firstName);
  await testid(browser, "client-last-name").setValue(lastName);
  await choose(browser, "client-school", schoolId);
  await testid(browser, "client-class").setValue(className);
  await testid(browser, "save-client").click();
  await expect.poll(() => testid(browser, "screen-title").getText()).toBe(`Žiaci › ${firstName} ${lastName}`);
}

/** The pupils listed in a class of the school's table, or null when the class is not there. */
async function classPupils(browser: Browser, name: string): Promise<string | null> {
  const row = testid(browser, `class-${name}`);
  return (await row.isExisting()) ? row.$("td").getText() : null;
}

describe("school records in the real window", () => {
  let program: RunningProgram;
  let browser: Browser;
  beforeAll(async () => {
    program = await startProgram(inject("display"));
    browser = program.browser;
    await setUpPractice(browser, PASSWORD);
    // The practice's mode is chosen before any record exists; the settings are read again at the next unlock.
    await pageCall(browser, "db_run", {
      sql: "INSERT INTO settings (key, value) VALUES ('mode', 'school') ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      params: [],
    });
    await browser.keys(["Control", "l"]);
    await unlock(browser, PASSWORD);
    await waitForScreen(browser, "menu-groups");
  });

  it("adds a school and two pupils in 8.A", async () => {
    await openSettings(browser, "schools");
    await waitForScreen(browser, "schools-empty");
    await testid(browser, "school-name").setValue("ZŠ Hlavná");
    await testid(browser, "school-address").setValue("Hlavná 1, Nitra");
    await testid(browser, "school-save").click();
    await waitForScreen(browser, "school-ZŠ Hlavná");
    const [school] = await pageCall<{ id: string }[]>(browser, "db_all", { sql: "SELECT id FROM schools", params: [] });

    await addPupil(browser, "Jana", "Nová", school!.id, "8.A");
    await addPupil(browser, "Peter", "Malý", school!.id, "8.A");
    await openSettings(browser, "schools");
    await expect.poll(() => classPupils(browser, "8.A")).toBe("Malý Peter, Nová Jana");
    await screenshot(browser, "school-schools");
  });

  it("runs the rollover: the preview, then both pupils in 9.A", async () => {
    await testid(browser, "rollover-preview").click();
    await waitForScreen(browser, "rollover-plan");
    const rows = await browser.$$("[data-testid=rollover-row]").map((row) => row.$$("td").map((cell) => cell.getText()));
    expect(rows.map((cells) => cells.slice(1))).toEqual([
      ["Malý Peter", "ZŠ Hlavná", "8.A", "9.A"],
      ["Nová Jana", "ZŠ Hlavná", "8.A", "9.A"],
    ]);
    await testid(browser, "rollover-plan").scrollIntoView();
    await screenshot(browser, "school-rollover-preview");

    await testid(browser, "rollover-apply").click();
    await expect.poll(() => testid(browser, "rollover-done").getText()).toBe("Posunutých: 2, odišli: 0.");
    await expect.poll(() => classPupils(browser, "9.A")).toBe("Malý Peter, Nová Jana");
    expect(await classPupils(browser, "8.A")).toBeNull();
    await testid(browser, "rollover").scrollIntoView();
    await screenshot(browser, "school-rollover-applied");
  });

  it("undoes the rollover: both pupils back in 8.A", async () => {
    await testid(browser, "rollover-undo").click();
    await expect.poll(() => testid(browser, "rollover-done").getText()).toBe("Posun tried je vrátený (2).");
    await expect.poll(() => classPupils(browser, "8.A")).toBe("Malý Peter, Nová Jana");
    expect(await classPupils(browser, "9.A")).toBeNull();
    expect(await testid(browser, "rollover-undo").isExisting()).toBe(false);
    const journal = await pageCall<{ action: string }[]>(browser, "db_all", {
      sql: "SELECT action FROM journal WHERE action LIKE 'school.rollover%' ORDER BY id",
      params: [],
    });
    expect(journal.map((entry) => entry.action)).toEqual(["school.rollover", "school.rollover-undo"]);
    await screenshot(browser, "school-rollover-undone");
  });

  it("records a group activity with a meeting", async () => {
    await testid(browser, "menu-groups").click();
    await waitForScreen(browser, "groups-empty");
    await testid(browser, "group-new").click();
    await testid(browser, "group-topic").setValue("Prevencia šikanovania");
    await testid(browser, "group-class").setValue("8.A");
    await testid(browser, "group-planned").setValue("4");
    await testid(browser, "group-goal").setValue("Bezpečná trieda");
    await testid(browser, "group-save").click();
    await waitForScreen(browser, "meeting-form");
    await testid(browser, "meeting-text").setValue("Hranie rolí, trieda spolupracovala.");
    await testid(browser, "meeting-save").click();
    await expect.poll(() => testid(browser, "meetings").getText()).toContain("Hranie rolí, trieda spolupracovala.");
    expect(await testid(browser, "group-summary").getText()).toContain("strednodobá (4–7 stretnutí)");
    await screenshot(browser, "school-group");
  });

  it("writes a request into the book and shows the printable book", async () => {
    await testid(browser, "menu-book").click();
    await waitForScreen(browser, "book-empty");
    await testid(browser, "request-new").click();
    await testid(browser, "request-requester").setValue("Mgr. Eva Horná, triedna učiteľka");
    await choose(browser, "request-requester-kind", "teacher");
    await testid(browser, "request-goal").setValue("Zhoršenie prospechu a vzťahov v triede");
    await testid(browser, "request-save").click();
    await waitForScreen(browser, "book");
    expect(await testid(browser, "request-row").getText()).toMatch(/^\d\d\/\d\d-001/);
    await screenshot(browser, "school-book");
    await testid(browser, "book-print").click();
    await waitForScreen(browser, "book-sheet");
    expect(await testid(browser, "book-sheet").getText()).toContain("Evidenčná kniha žiadateľov o odbornú starostlivosť");
    await screenshot(browser, "school-book-print");
  });
});
