// Documents in the real window: a confirmation issued from a client's card,
// shown intact in a frame that runs nothing, saved through the warning and
// the system's save dialog, as a PDF, and once more encrypted; the documents pane of
// the settings with the templates and the letterhead.
import { execFile } from "node:child_process";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { addClient, choose, documentFrameText, noticeTexts, openSettings, screenshot, setUpPractice, testid, waitForScreen } from "./harness/practice";
import { saveThroughDialog } from "./harness/save-dialog";

const PASSWORD = "dokumenty na jeseň 2026";

describe("documents in the real window", () => {
  let program: RunningProgram;
  let browser: Browser;
  beforeAll(async () => {
    program = await startProgram(inject("display"));
    browser = program.browser;
    await setUpPractice(browser, PASSWORD);
  });

  it("issues a confirmation from the client's card and shows it intact, in a frame without scripts", async () => {
    await addClient(browser, "Jana", "Ďurčanská", "0905 123 456");
    await testid(browser, "tab-info").click();
    await waitForScreen(browser, "doc-template");
    await choose(browser, "doc-template", "builtin:confirmation");
    await testid(browser, "doc-text").setValue("Stretnutie trvalo 50 minút.");
    await testid(browser, "doc-issue").click();
    await waitForScreen(browser, "document-intact");
    expect(await testid(browser, "document-frame").getAttribute("sandbox")).toBe("");
    expect(await testid(browser, "issued-list").getText()).toContain("Potvrdenie o návšteve");
    await testid(browser, "document-view").scrollIntoView();
    await screenshot(browser, "documents-issued");

    const shown = await documentFrameText(browser);
    expect(shown).toContain("Potvrdenie o návšteve");
    expect(shown).toContain("Jana Ďurčanská");
    expect(shown).toContain("Stretnutie trvalo 50 minút.");
  });

  it("saves the document through the warning and the save dialog", async () => {
    await testid(browser, "document-save").click();
    await waitForScreen(browser, "dialog-banner");
    expect(await testid(browser, "dialog-banner").getText()).toMatch(
      /^potvrdenie-o-navsteve-\d{4}-\d\d-\d\d\.html obsahuje meno klienta a obsah dokumentu\. Uložený súbor otvorí každý/,
    );
    expect(await testid(browser, "dialog-alternative-text").getText()).toContain("Zašifrovane sa uloží ako „potvrdenie-o-navsteve-");
    await screenshot(browser, "documents-save-warning");
    await testid(browser, "dialog-ok").click();
    const saved = path.join(program.environment.variables["HOME"]!, "potvrdenie.html");
    await saveThroughDialog(program.environment, saved);
    await expect.poll(() => readFile(saved, "utf8").then(() => true, () => false), { timeout: 15_000 }).toBe(true);
    const html = await readFile(saved, "utf8");
    expect(html).toContain("<h1>Potvrdenie o návšteve</h1>");
    expect(html).toContain("Jana Ďurčanská");
    await expect.poll(() => noticeTexts(browser)).toContain(`Uložené: ${saved}`);
  });

  it("saves it as a PDF through the same warning, which poppler reads back in Slovak", async () => {
    await testid(browser, "document-pdf").click();
    await waitForScreen(browser, "dialog-banner");
    expect(await testid(browser, "dialog-banner").getText()).toMatch(/^potvrdenie-o-navsteve-\d{4}-\d\d-\d\d\.pdf obsahuje meno klienta a obsah dokumentu\./);
    await testid(browser, "dialog-ok").click();
    const saved = path.join(program.environment.variables["HOME"]!, "potvrdenie.pdf");
    await saveThroughDialog(program.environment, saved);
    await expect.poll(() => readFile(saved).then(() => true, () => false), { timeout: 15_000 }).toBe(true);
    const { stdout } = await promisify(execFile)("pdftotext", ["-enc", "UTF-8", saved, "-"]);
    expect(stdout).toContain("Potvrdenie o návšteve");
    expect(stdout).toContain("Jana Ďurčanská");
    expect(stdout).toContain("Stretnutie trvalo 50 minút.");
    expect(stdout).toContain("strana 1 z 1");
  });

  it("saves it encrypted among the documents, readable only with the recovery words", async () => {
    await testid(browser, "document-save").click();
    await waitForScreen(browser, "dialog-alternative");
    await testid(browser, "dialog-alternative").click();
    await expect.poll(async () => (await noticeTexts(browser)).find((text) => text.startsWith("Uložené zašifrovane: ")) ?? "", { timeout: 15_000 }).not.toBe("");
    const notice = (await noticeTexts(browser)).find((text) => text.startsWith("Uložené zašifrovane: "))!;
    const file = notice.slice("Uložené zašifrovane: ".length);
    expect(path.basename(file)).toMatch(/^potvrdenie-o-navsteve-\d{4}-\d\d-\d\d\.html\.talvoris$/);
    const archive = JSON.parse(await readFile(file, "utf8")) as Record<string, unknown>;
    expect(archive).toMatchObject({ format: "talvoris-backup", version: 2, chunks: [] });
    expect(JSON.stringify(archive)).not.toContain("Ďurčanská");
  });

  it("shows the documents pane: letterhead, templates and contacts", async () => {
    await openSettings(browser, "documents");
    await waitForScreen(browser, "template-list");
    await expect.poll(() => testid(browser, "template-list").getText()).toContain("Odporúčací list k inému odborníkovi");
    await screenshot(browser, "documents-settings");
    await testid(browser, "template-copy").click();
    await waitForScreen(browser, "template-editor");
    expect(await testid(browser, "template-name").getValue()).toBe("Odporúčací list k inému odborníkovi (moja verzia)");
    await testid(browser, "template-editor").scrollIntoView();
    await screenshot(browser, "documents-template-editor");
  });
});
