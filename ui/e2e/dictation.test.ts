// Dictation in the real window: WebKit's mock microphone stands in for a
// sound card, and a tiny generated model that always answers the same
// sentence stands in for the Slovak one.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { copyFile, mkdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { freshEnvironment } from "./harness/environment";
import { addClient, openSettings, screenshot, setUpPractice, testid, waitForScreen } from "./harness/practice";
import { repoRoot } from "./harness/paths";

const SPOKEN = " Dobrý deň. Dobrý deň. Ako sa máte?";
// What the user's own model hears in everything.
const OWN_SPOKEN = " Vlastný model píše.";
// The core drops the repeated phrase.
const INSERTED = "Dobrý deň. Ako sa máte?";
const modelMaker = path.join(repoRoot, "build/bin/make-whisper-test-model");

interface TestModel {
  readonly file: string;
  readonly sha256: string;
  readonly bytes: number;
}

async function makeModel(folder: string, sentence: string, name = "test-model.bin"): Promise<TestModel> {
  const file = path.join(folder, name);
  execFileSync(modelMaker, [file, sentence]);
  const contents = await readFile(file);
  return { file, sha256: createHash("sha256").update(contents).digest("hex"), bytes: contents.length };
}

/** The product's table with the fast model replaced by the test model. */
async function modelTable(folder: string, model: TestModel): Promise<string> {
  const table = JSON.parse(await readFile(path.join(repoRoot, "core/dictation/models.json"), "utf8")) as {
    server?: string;
    models: Array<{ kind: string; sha256?: string; bytes: number }>;
  };
  table.server = "http://127.0.0.1:9";
  for (const row of table.models) row.sha256 = "";
  const fast = table.models.find((row) => row.kind === "fast")!;
  fast.sha256 = model.sha256;
  fast.bytes = model.bytes;
  const file = path.join(folder, "modely-test.json");
  await writeFile(file, JSON.stringify(table));
  return file;
}

async function pressCtrlSpace(browser: Browser): Promise<void> {
  await browser.keys(["Control", " "]);
}

describe("dictating into a note in the real window", () => {
  let program: RunningProgram;
  let browser: Browser;

  beforeAll(async () => {
    const display = inject("display");
    const environment = await freshEnvironment(display);
    const home = environment.variables["HOME"]!;
    const model = await makeModel(home, SPOKEN);
    await mkdir(path.join(environment.dataFolder, "modely"), { recursive: true });
    await copyFile(model.file, path.join(environment.dataFolder, "modely", "ggml-whisper-small-sk-q8_0.bin"));
    const table = await modelTable(home, model);
    const own = await makeModel(home, OWN_SPOKEN, "moj-model.bin");
    program = await startProgram(display, { environment, args: [`--test-model-table=${table}`, `--test-open-dialog=${own.file}`] });
    browser = program.browser;
    await setUpPractice(browser, "jarné ráno 2026");
  }, 180_000);

  it("puts the spoken sentence at the cursor after Ctrl+Space, a pause and Ctrl+Space", async () => {
    await addClient(browser, "Jana", "Nováková", "0905 123 456");
    await testid(browser, "new-note-note").click();
    await waitForScreen(browser, "note-editor");
    await testid(browser, "dictate-text-start").waitForEnabled({ timeout: 15_000 });
    const field = testid(browser, "note-text");
    await field.setValue("Úvod.");
    await field.click();
    await browser.execute(() => {
      const text = document.querySelector<HTMLTextAreaElement>('[data-testid="note-text"]')!;
      text.setSelectionRange(text.value.length, text.value.length);
    });

    await pressCtrlSpace(browser);
    // Opening the microphone and loading the model take longer on a busy machine.
    await testid(browser, "dictate-text-stop").waitForDisplayed({ timeout: 45_000 });
    await browser.pause(3000);
    await screenshot(browser, "dictation-recording");
    await pressCtrlSpace(browser);

    await testid(browser, "dictate-text-done").waitForDisplayed({ timeout: 60_000 });
    expect(await field.getValue()).toBe(`Úvod. ${INSERTED}`);
    await screenshot(browser, "dictation-inserted");

    const log = await readFile(path.join(program.environment.dataFolder, "diktovanie-zaznam.txt"), "utf8");
    expect(log).toMatch(/UTC {2}okno: diktovanie \d+ s · úseky poslané 1, ticho 0, s textom 1 · max\. hlasitosť \d+ %\n/);
    expect(log).not.toMatch(/Dobrý|máte/);
  });

  it("throws the recording away on Esc", async () => {
    const field = testid(browser, "note-text");
    const before = await field.getValue();
    await field.click();
    await pressCtrlSpace(browser);
    // Opening the microphone and loading the model take longer on a busy machine.
    await testid(browser, "dictate-text-stop").waitForDisplayed({ timeout: 45_000 });
    await browser.pause(1000);
    await browser.keys(["Escape"]);
    await testid(browser, "dictate-text-start").waitForDisplayed({ timeout: 5_000 });
    await browser.pause(500);
    expect(await field.getValue()).toBe(before);
  });

  it("shows the model, copies the support log and scores the test sentence in the settings", async () => {
    await openSettings(browser, "care");
    await testid(browser, "dictation-status").scrollIntoView();
    await expect.poll(() => testid(browser, "dictation-status").getText()).toMatch(/^zapnuté · rýchly model stiahnutý \(\d+ MB\)$/);

    await testid(browser, "dictation-copy-log").click();
    await expect.poll(() => testid(browser, "dictation-message").getText()).toBe(
      "Záznam diktovania je skopírovaný – vložte ho do správy pre podporu.",
    );

    await testid(browser, "dictation-test-start").click();
    await testid(browser, "dictation-test-stop").waitForDisplayed({ timeout: 15_000 });
    await browser.pause(2000);
    await testid(browser, "dictation-test-stop").click();
    await expect.poll(() => testid(browser, "dictation-test-score").getText(), { timeout: 60_000 }).toBe("Zhoda 1 z 14 slov.");
    await testid(browser, "dictation-status").scrollIntoView();
    await screenshot(browser, "dictation-settings");

    const log = await readFile(path.join(program.environment.dataFolder, "diktovanie-zaznam.txt"), "utf8");
    expect(log).toContain("okno: skúšobná veta: zhoda 1/14 slov, 4 navyše\n");
    expect(log).not.toMatch(/Dobrý|máte|Klientka/);
  });

  it("dictates into a new task and a quick note on the tasks screen", async () => {
    await testid(browser, "menu-tasks").click();
    await waitForScreen(browser, "tasks-screen");
    await testid(browser, "dictate-task-start").waitForEnabled({ timeout: 15_000 });
    const task = testid(browser, "task-text");
    await task.click();
    await pressCtrlSpace(browser);
    await testid(browser, "dictate-task-stop").waitForDisplayed({ timeout: 15_000 });
    await browser.pause(2000);
    await pressCtrlSpace(browser);
    await testid(browser, "dictate-task-done").waitForDisplayed({ timeout: 60_000 });
    expect(await task.getValue()).toBe(INSERTED);

    await testid(browser, "dictate-quick-start").click();
    await testid(browser, "dictate-quick-stop").waitForDisplayed({ timeout: 15_000 });
    await browser.pause(2000);
    await testid(browser, "dictate-quick-stop").click();
    await testid(browser, "dictate-quick-done").waitForDisplayed({ timeout: 60_000 });
    expect(await testid(browser, "quick-text").getValue()).toBe(INSERTED);
    await screenshot(browser, "dictation-tasks");
  });

  it("adds a model from a file, offers it, and dictates with it once selected", async () => {
    await openSettings(browser, "care");
    await testid(browser, "dictation-add-file").scrollIntoView();
    await testid(browser, "dictation-add-file").click();
    await expect
      .poll(() => testid(browser, "dictation-message").getText(), { timeout: 30_000 })
      .toBe("Model moj-model.bin je pridaný a overený. Diktovať ním budete, keď ho vyberiete v zozname.");
    await testid(browser, "dictation-choice-custom").click();
    await expect.poll(() => testid(browser, "dictation-status").getText()).toMatch(/^zapnuté · vlastný model pridaný \(\d+ MB\)$/);
    await testid(browser, "dictation-choice-custom").scrollIntoView();
    await screenshot(browser, "dictation-own-model");

    // The section was drawn anew, so its test field starts empty.
    const field = testid(browser, "dictation-test-field");
    await testid(browser, "dictation-test-start").click();
    await testid(browser, "dictation-test-stop").waitForDisplayed({ timeout: 15_000 });
    await browser.pause(2000);
    await testid(browser, "dictation-test-stop").click();
    await expect.poll(() => field.getValue(), { timeout: 60_000 }).toBe("Vlastný model píše.");

    const log = await readFile(path.join(program.environment.dataFolder, "diktovanie-zaznam.txt"), "utf8");
    expect(log).toContain("zvolený model: custom\n");
    expect(log).not.toMatch(/Vlastný model píše|moj-model/);
  });
});
