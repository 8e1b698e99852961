// A counselling centre's register in the real window: records typed in the
// form become the table to transcribe into the state register, with the
// management summary beside it.
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { callFromPage } from "./harness/page";
import { choose, screenshot, setUpPractice, testid, unlock, waitForScreen } from "./harness/practice";
import { waitFor } from "./harness/processes";

const PASSWORD = "jesenné ráno 2026";

describe("the register of a counselling centre in the real window", () => {
  let program: RunningProgram;
  let browser: Browser;
  beforeAll(async () => {
    program = await startProgram(inject("display"));
    browser = program.browser;
    await setUpPractice(browser, PASSWORD);
    // The program has no screen yet for choosing the mode of a new practice:
    // the test writes the choice, then closes the program and opens the
    // practice again. (Reloading the page instead could cut off a
    // transaction the first page still had under way after setting up.)
    const body = JSON.stringify({ sql: "INSERT INTO settings (key, value) VALUES ('mode', 'cpp') ON CONFLICT(key) DO UPDATE SET value = excluded.value", params: [] });
    expect((await callFromPage(browser, { command: "db_run", body })).status).toBe(200);
    await browser.deleteSession();
    await waitFor("the program to end", async () => ((await program.programProcesses()).length === 0 ? true : undefined));
    program = await startProgram(inject("display"), { environment: program.environment });
    browser = program.browser;
    await unlock(browser, PASSWORD);
  });

  it("adds a child", async () => {
    await testid(browser, "menu-clients").click();
    await testid(browser, "new-client").click();
    await testid(browser, "client-first-name").setValue("Jana");
    await testid(browser, "client-last-name").setValue("Nováková");
    await testid(browser, "save-client").click();
    await expect.poll(() => testid(browser, "screen-title").getText()).toContain("Jana Nováková");
  });

  it("turns two records into the transcription table and the summary", async () => {
    await testid(browser, "menu-overview").click();
    await testid(browser, "open-records").click();
    await waitForScreen(browser, "records-screen");
    await waitForScreen(browser, "register-form");
    const child = await browser.$("[data-testid=register-child] option:nth-child(2)").getAttribute("value");
    for (const [activity, minutes] of [
      ["diagnostics", "50"],
      ["therapy", "45"],
    ] as const) {
      await choose(browser, "register-activity", activity);
      await choose(browser, "register-child", child!);
      await testid(browser, "register-minutes").setValue(minutes);
      await testid(browser, "register-reason").setValue("Dieťa zo SZP");
      await testid(browser, "register-save").click();
      await expect.poll(() => browser.$$("[data-testid=transcription-line]").length, { timeout: 15_000 }).toBe(activity === "diagnostics" ? 1 : 2);
    }

    const table = await testid(browser, "transcription-table").getText();
    expect(table).toContain("Nováková");
    expect(table).toContain("Diagnostika");
    expect(table).toContain("Terapia");
    // The reason is the same on both lines: it is named once above the table.
    expect(await testid(browser, "transcription-constants").getText()).toContain("Dôvod: Dieťa zo SZP");
    expect(await browser.$$("[data-testid=transcription-table] th").map((cell) => cell.getText())).not.toContain("Dôvod");
    await testid(browser, "section-register-transcription").scrollIntoView();
    await screenshot(browser, "records-transcription");

    const summary = await testid(browser, "summary-table").getText();
    expect(summary).toContain("Spolu");
    expect(summary).toContain("Terapia");
    await testid(browser, "section-register-summary").scrollIntoView();
    await screenshot(browser, "records-summary");
  });
});
