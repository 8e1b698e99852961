// An inspection in the real window, after the official records of a client
// (retention, an extract, the activity report): started from the records,
// every screen is read-only (a note cannot be changed), and only the
// records password ends it.
import { execFile } from "node:child_process";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { addClient, openOnlyNote, openSettings, screenshot, setUpPractice, testid, waitForScreen } from "./harness/practice";
import { saveThroughDialog } from "./harness/save-dialog";

const PASSWORD = "jesenné ráno 2026";
const READ_ONLY = "Program je v režime pre kontrolu – len na čítanie. Zmeny urobíte po ukončení režimu (Prehľad › Ukončiť režim pre kontrolu).";

describe("an inspection in the real window", () => {
  let program: RunningProgram;
  let browser: Browser;
  beforeAll(async () => {
    program = await startProgram(inject("display"));
    browser = program.browser;
    await setUpPractice(browser, PASSWORD);
  });

  it("writes a note of a new client", async () => {
    await addClient(browser, "Jana", "Nováková", "0905 123 456");
    await testid(browser, "new-note-note").click();
    await waitForScreen(browser, "note-editor");
    await testid(browser, "note-part-content").setValue("Rozhovor o napätí v práci.");
    await expect.poll(() => testid(browser, "note-status").getText(), { timeout: 15_000 }).toMatch(/^Uložené o \d\d:\d\d\.$/);
  });

  it("shows the client's retention and the official records", async () => {
    await testid(browser, "menu-clients").click();
    await testid(browser, "client-row").click();
    await testid(browser, "tab-info").click();
    await expect.poll(() => testid(browser, "retention-state").getText()).toMatch(/^Dokumentáciu treba uchovávať do \d+\. \d+\. 20\d\d\.$/);
    await testid(browser, "client-retention").scrollIntoView();
    await screenshot(browser, "records-client-box");

    // An extract of the unfinished note, shown as it will be handed over.
    await testid(browser, "extract-open").click();
    await waitForScreen(browser, "extract-form");
    await testid(browser, "extract-issue").click();
    await expect.poll(() => testid(browser, "extract-error").getText()).toBe("Potvrďte, že o vydaní a rozsahu výpisu ste rozhodli vy.");
    await testid(browser, "extract-decided").click();
    await testid(browser, "extract-issue").click();
    await expect.poll(() => testid(browser, "extract-error").getText()).toBe("Vyberte aspoň jeden záznam.");
    await testid(browser, "extract-note").click();
    await testid(browser, "extract-issue").click();
    await waitForScreen(browser, "extract-document");
    expect(await testid(browser, "extract-document").getText()).toContain("Obsah sedenia:\nRozhovor o napätí v práci.");
    await testid(browser, "extract-document").scrollIntoView();
    await screenshot(browser, "records-extract");

    // Saved as a PDF through the warning; poppler reads the Slovak text back.
    await testid(browser, "extract-pdf").click();
    await waitForScreen(browser, "dialog");
    await testid(browser, "dialog-ok").click();
    const saved = path.join(program.environment.variables["HOME"]!, "vypis.pdf");
    await saveThroughDialog(program.environment, saved);
    await expect.poll(() => readFile(saved).then(() => true, () => false), { timeout: 15_000 }).toBe(true);
    const { stdout } = await promisify(execFile)("pdftotext", ["-enc", "UTF-8", saved, "-"]);
    expect(stdout).toContain("Jana Nováková");
    expect(stdout).toContain("Rozhovor o napätí v práci.");
    expect(stdout).toContain("strana 1 z 1");

    // The activity report of the same client, shown as it will be printed.
    await testid(browser, "report-open").click();
    await waitForScreen(browser, "report-sheet");
    const report = await testid(browser, "report-sheet").getText();
    expect(report).toContain("Správa o poskytnutej psychologickej činnosti");
    expect(report).toContain("Jana Nováková");
    expect(report).toContain("žiadne sedenie");
    await testid(browser, "report-sheet").scrollIntoView();
    await screenshot(browser, "records-activity-report");

    await testid(browser, "menu-overview").click();
    await testid(browser, "open-records").click();
    await waitForScreen(browser, "records-screen");
    await testid(browser, "gdpr-client").selectByVisibleText("Nováková Jana");
    await testid(browser, "gdpr-add").click();
    await expect.poll(() => testid(browser, "gdpr-list").getText()).toContain("prístup k údajom (čl. 15)");
    await screenshot(browser, "records-gdpr");
    await testid(browser, "records-tab-extracts").click();
    await expect.poll(() => testid(browser, "extracts-list").getText()).toContain("1 záznamov · komu: Jana Nováková osobne");
    await testid(browser, "records-tab-retention").click();
    await waitForScreen(browser, "retention-none");
    await screenshot(browser, "records-retention");
  });

  it("keeps the duties in the settings", async () => {
    await openSettings(browser, "duties");
    await waitForScreen(browser, "section-chamber");
    await testid(browser, "chamber-amount").setValue("90");
    await testid(browser, "chamber-save").click();
    await expect.poll(() => testid(browser, "section-chamber").getText()).toContain("Uložené.");
    // A fee to pay makes the duty tracked.
    await expect.poll(() => testid(browser, "track-chamber").isSelected()).toBe(true);
    expect(await testid(browser, "section-readiness").getText()).toContain("1 na doplnenie");
    await screenshot(browser, "settings-duties");
  });

  it("starts an inspection and moves to the overview under its banner", async () => {
    await testid(browser, "menu-overview").click();
    await testid(browser, "open-records").click();
    await waitForScreen(browser, "records-screen");
    await testid(browser, "records-tab-duties").click();
    await testid(browser, "inspection-basis").setValue("písomná žiadosť z 10. 12. 2026");
    await screenshot(browser, "records-duties");
    await testid(browser, "inspection-begin").click();
    await waitForScreen(browser, "dialog-ok");
    await testid(browser, "dialog-ok").click();

    await waitForScreen(browser, "inspection-banner");
    expect(await testid(browser, "inspection-banner").getText()).toContain("Režim pre kontrolu – len na čítanie.");
    await expect.poll(() => testid(browser, "screen-title").getText()).toBe("Prehľad");
    await screenshot(browser, "inspection-banner");
  });

  it("refuses to change a note while the inspection runs", async () => {
    await openOnlyNote(browser);
    await testid(browser, "note-part-content").setValue("Zmenené počas kontroly.");
    await expect.poll(() => testid(browser, "note-error").getText(), { timeout: 15_000 }).toBe(READ_ONLY);
    await screenshot(browser, "inspection-note-refused");
  });

  it("ends the inspection only with the records password", async () => {
    await testid(browser, "inspection-end").click();
    await waitForScreen(browser, "inspection-password");
    await testid(browser, "inspection-password").setValue("nesprávne heslo");
    await testid(browser, "inspection-end-confirm").click();
    await expect.poll(() => testid(browser, "inspection-end-error").getText(), { timeout: 15_000 }).not.toBe("");
    await screenshot(browser, "inspection-wrong-password");

    await testid(browser, "inspection-password").setValue(PASSWORD);
    await testid(browser, "inspection-end-confirm").click();
    await expect.poll(async () => (await browser.$$("[data-testid=inspection-banner]")).length, { timeout: 15_000 }).toBe(0);

    // The note was never changed, and can be changed again now.
    await openOnlyNote(browser);
    expect(await testid(browser, "note-part-content").getValue()).toBe("Rozhovor o napätí v práci.");
  });
});
