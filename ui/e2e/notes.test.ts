// A session note from start to end in the real window: a new client, a note
// along the law outline that saves itself, the program closed and opened
// again, the note finished knowingly incomplete, then corrected with a
// reason, and its history.
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { addClient, openOnlyNote, openSettings, setUpPractice, testid, unlock, waitForScreen } from "./harness/practice";
import { waitFor } from "./harness/processes";

const PASSWORD = "jarné ráno 2026";
const CONTENT = "Rozhovor o napätí v práci.";
const CORRECTED = "Rozhovor o napätí v práci a doma.";

async function answerDialog(browser: Browser, text: string): Promise<void> {
  await waitForScreen(browser, "dialog-text");
  await testid(browser, "dialog-text").setValue(text);
  await testid(browser, "dialog-ok").click();
}

describe("a session note in the real window", () => {
  let program: RunningProgram;
  let browser: Browser;
  beforeAll(async () => {
    program = await startProgram(inject("display"));
    browser = program.browser;
    await setUpPractice(browser, PASSWORD);
  });

  it("creates a client and writes a note along the outline that saves itself", async () => {
    await addClient(browser, "Jana", "Nováková", "0905 123 456");

    await testid(browser, "new-note-note").click();
    await waitForScreen(browser, "note-editor");
    expect(await testid(browser, "note-part-activity").getValue()).toBe("Individuálna psychologická konzultácia");
    await testid(browser, "note-part-content").setValue(CONTENT);
    await testid(browser, "note-part-goals").setValue("Pomenovať zdroje napätia.");
    await testid(browser, "note-part-interventions").setValue("Rozhovor, škálovanie.");
    await testid(browser, "note-part-analysis").setValue("Klientka je motivovaná.");
    await expect.poll(() => testid(browser, "note-status").getText(), { timeout: 15_000 }).toMatch(/^Uložené o \d\d:\d\d\.$/);
  });

  describe("after the program is closed and opened again", () => {
    // Opened in a hook, the second program lives until the end of the file.
    beforeAll(async () => {
      await browser.deleteSession();
      await waitFor("the program to end", async () => ((await program.programProcesses()).length === 0 ? true : undefined));
      program = await startProgram(inject("display"), { environment: program.environment });
      browser = program.browser;
      await unlock(browser, PASSWORD);
    });

    it("finds the saved note", async () => {
      await openOnlyNote(browser);
      expect(await testid(browser, "note-part-content").getValue()).toBe(CONTENT);
      expect(await testid(browser, "note-part-analysis").getValue()).toBe("Klientka je motivovaná.");
    });

    it("finishes the note with Ctrl+Enter, knowingly without a session time", async () => {
      await testid(browser, "note-part-content").click();
      await browser.keys(["Control", "Enter"]);
      await answerDialog(browser, "Sedenie bolo mimo kalendára.");
      await expect.poll(() => testid(browser, "note-title").getText()).toBe("Zápis zo sedenia · uzavretý");
      expect(await testid(browser, "note-status").getText()).toBe("Zápis je uzavretý.");
    });

    it("corrects the finished note with a reason and shows both wordings", async () => {
      await testid(browser, "note-part-content").setValue(CORRECTED);
      await expect.poll(() => testid(browser, "note-status").getText(), { timeout: 15_000 }).toMatch(/^Rozpísaná oprava je odložená/);
      await testid(browser, "note-finish").click();
      await answerDialog(browser, "doplnené prostredie");

      await expect.poll(() => browser.$$("[data-testid=version]").length).toBe(1);
      expect(await testid(browser, "version-title").getText()).toBe("Znenie 1");
      expect(await testid(browser, "version-reason").getText()).toBe("doplnené prostredie");
      await testid(browser, "version-title").click();
      expect(await testid(browser, "version-text").getText()).toContain(CONTENT);
      expect(await testid(browser, "note-part-content").getValue()).toBe(CORRECTED);

      // Opened again, the note holds the corrected wording and its history.
      await openOnlyNote(browser);
      expect(await testid(browser, "note-part-content").getValue()).toBe(CORRECTED);
      await expect.poll(() => browser.$$("[data-testid=version]").length).toBe(1);
    });

    it("writes a note along an outline of the practice's own, the law parts added", async () => {
      await openSettings(browser, "care");
      await testid(browser, "outline-new").click();
      await testid(browser, "outline-name").setValue("Krátky zápis");
      await testid(browser, "outline-part-label").setValue("Nálada");
      await testid(browser, "outline-save").click();
      await expect.poll(() => testid(browser, "own-outlines").getText()).toContain("Krátky zápis · Zápis zo sedenia");

      await browser.keys(["Alt", "2"]);
      await testid(browser, "client-row").click();
      await testid(browser, "new-note-note").click();
      await waitForScreen(browser, "note-editor");
      await testid(browser, "note-outline").selectByVisibleText("Krátky zápis");
      await waitForScreen(browser, "note-part-analysis");
      const parts = await browser.$$("[data-testid^=note-part-]").map((part) => part.getAttribute("data-testid"));
      expect(parts).toEqual(["activity", "content", "goals", "interventions", "analysis"].map((id) => `note-part-${id}`).concat([expect.stringMatching(/^note-part-f-[0-9a-z]{8}$/)]));
    });

    it("shows an intact journal of all these changes in the overview", async () => {
      await testid(browser, "menu-overview").click();
      await expect.poll(() => testid(browser, "journal-summary").getText()).toMatch(/^Denník úkonov je neporušený \(\d+ záznamov\)\.$/);
    });
  });
});
