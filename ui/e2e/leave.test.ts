// The leave package in the real window: made from Nastavenia › Presun a
// ukončenie with its progress, saved through the warning that it is not
// encrypted and the system's save dialog, and checked as a reader would.
import { execFile } from "node:child_process";
import { stat } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { addClient, cutOff, openSettings, screenshot, setUpPractice, testid, waitForScreen } from "./harness/practice";
import { saveThroughDialog } from "./harness/save-dialog";

const PASSWORD = "balík na odchod 2026";
const run = promisify(execFile);

describe("the leave package in the real window", () => {
  let program: RunningProgram;
  let browser: Browser;

  beforeAll(async () => {
    program = await startProgram(inject("display"));
    browser = program.browser;
    await setUpPractice(browser, PASSWORD);
  });

  it("makes the package, warns that it is not encrypted and saves a ZIP that unzip and qpdf accept", async () => {
    await addClient(browser, "Ľubica", "Ďurčanská", "0905 123 456");
    await addClient(browser, "Peter", "Malý", "0905 654 321");
    await openSettings(browser, "leaving");
    const section = testid(browser, "section-leavepackage");
    await section.waitForDisplayed({ timeout: 15_000 });
    await section.scrollIntoView();
    expect(await testid(browser, "leave-warning").getText()).toContain("NIE JE šifrovaný");
    await screenshot(browser, "leave-screen");

    await testid(browser, "leave-create").click();
    await waitForScreen(browser, "dialog", 120_000);
    const warning = await testid(browser, "dialog").getText();
    expect(warning).toContain("Súbor nebude šifrovaný");
    expect(warning).toMatch(/talvoris-balik-na-odchod-\d{4}-\d{2}-\d{2}\.zip obsahuje dokumentáciu všetkých klientov/);
    await screenshot(browser, "leave-warning");
    await testid(browser, "dialog-ok").click();

    const saved = path.join(program.environment.variables["HOME"]!, "balik.zip");
    await saveThroughDialog(program.environment, saved);
    await testid(browser, "leave-saved").waitForDisplayed({ timeout: 30_000 });
    expect(await testid(browser, "leave-saved").getText()).toBe(`Balík je uložený: ${saved} (klienti: 2, záznamy: 0).`);
    expect(await testid(browser, "leave-last").getText()).toMatch(/^Posledný balík na odchod ste vytvorili \d+\. \d+\. \d{4}\.$/);
    await screenshot(browser, "leave-saved");
    expect(await cutOff(browser)).toEqual([]);

    expect((await stat(saved)).size).toBeGreaterThan(0);
    expect((await run("unzip", ["-t", saved])).stdout).toContain("No errors detected");
    const names = (await run("unzip", ["-Z1", saved])).stdout.split("\n").filter((name) => name !== "");
    const pdfs = names.filter((name) => name.startsWith("dokumentacia/"));
    expect(pdfs.map((name) => name.replace(/-[0-9A-Z]{6}\.pdf$/, ""))).toEqual(["dokumentacia/Durcanska-Lubica", "dokumentacia/Maly-Peter"]);
    expect(names).toEqual(expect.arrayContaining(["CITAJ-MA.txt", "tabulky/klienti.csv", "udaje/talvoris-data.json"]));
    for (const name of pdfs) {
      const folder = path.dirname(saved);
      await run("unzip", ["-o", "-q", saved, name, "-d", folder]);
      expect((await run("qpdf", ["--check", path.join(folder, name)])).stdout).toContain("No syntax or stream encoding errors found");
    }
  });

  it("saves the archive for notes programs through the same warning, and tar lists it", async () => {
    const section = testid(browser, "jex-export");
    await section.scrollIntoView();
    await testid(browser, "jex-save").click();
    await waitForScreen(browser, "dialog", 60_000);
    expect(await testid(browser, "dialog").getText()).toContain("Súbor nebude šifrovaný");
    await testid(browser, "dialog-ok").click();

    const saved = path.join(program.environment.variables["HOME"]!, "zapisy.jex");
    await saveThroughDialog(program.environment, saved);
    await testid(browser, "jex-result").waitForDisplayed({ timeout: 30_000 });
    await screenshot(browser, "leave-jex-saved");
    const listing = await run("tar", ["-tvf", saved]);
    expect(listing.stderr).toBe("");
    // A folder item for each of the two clients, nothing else yet.
    expect(listing.stdout.trim().split("\n")).toHaveLength(2);
  });
});

