// Backups in the real window: "Zálohovať teraz" in the pane Zálohy; a
// client deleted from the card takes the older backups with it; then the
// archive restored with the recovery words alone into a new catalogue on
// another computer (a fresh environment), where the client and the note
// are back.
import { cp, mkdir, readdir, readFile } from "node:fs/promises";
import path from "node:path";
import { beforeAll, describe, expect, inject, it } from "vitest";
import { openArchive } from "../src/practice/backup/archive";
import { wordsToSecret } from "../src/vault/recovery-words";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { freshEnvironment } from "./harness/environment";
import { waitFor } from "./harness/processes";
import { addClient, noticeTexts, openSettings, screenshot, setUpPractice, testid, waitForScreen } from "./harness/practice";

const PASSWORD = "jarné ráno 2026";
const NEW_PASSWORD = "nový počítač 2027";
const CONTENT = "Rozhovor o napätí v práci.";

describe("a backup made in the window and restored from the words on another computer", () => {
  let program: RunningProgram;
  let browser: Browser;
  let words: string[];
  let backupFolder: string;

  beforeAll(async () => {
    program = await startProgram(inject("display"));
    browser = program.browser;
    words = await setUpPractice(browser, PASSWORD);
    backupFolder = path.join(program.environment.variables["HOME"]!, "Documents", "Talvoris zálohy");
  });

  it("backs up with Zálohovať teraz and lists the backup", async () => {
    await addClient(browser, "Jana", "Nováková", "0905 123 456");
    await testid(browser, "new-note-note").click();
    await waitForScreen(browser, "note-editor");
    await testid(browser, "note-part-content").setValue(CONTENT);
    await expect.poll(() => testid(browser, "note-status").getText(), { timeout: 15_000 }).toMatch(/^Uložené o \d\d:\d\d\.$/);

    await openSettings(browser, "backups");
    await waitForScreen(browser, "backup-now");
    await testid(browser, "backup-now").click();
    await expect.poll(async () => (await testid(browser, "backup-now").getAttribute("aria-busy")) === "false", { timeout: 60_000 }).toBe(true);
    await expect.poll(() => browser.$$("[data-testid=backup-entry]").length, { timeout: 30_000 }).toBeGreaterThan(0);
    expect(await testid(browser, "backup-folder").getText()).toBe(backupFolder);
    expect((await noticeTexts(browser)).filter((text) => text.startsWith("Zálohu sa nepodarilo"))).toEqual([]);
    await screenshot(browser, "backups-pane");
    await testid(browser, "backup-list").scrollIntoView();
    await screenshot(browser, "backups-pane-list");
    await testid(browser, "section-restorecheck").scrollIntoView();
    await screenshot(browser, "backups-pane-targets");
  });

  it("deletes a client from the card and discards the older backups that still hold the client", async () => {
    await addClient(browser, "Peter", "Odchádzajúci", "0905 654 321");
    await testid(browser, "tab-info").click();
    await testid(browser, "delete-client").scrollIntoView();
    await testid(browser, "delete-client").click();
    await expect.poll(() => testid(browser, "dialog-message").getText()).toMatch(/^Kľúč klienta sa zničí – záznamy už nikto neotvorí\. Program potom vytvorí novú zálohu/);
    await screenshot(browser, "client-delete-question");
    await testid(browser, "dialog-ok").click();
    // An older backup of the same minute is replaced by the new one rather than discarded.
    await expect
      .poll(() => noticeTexts(browser), { timeout: 90_000 })
      .toEqual(expect.arrayContaining([expect.stringMatching(/^Vytvorila sa nová záloha( a (1 staršia sa zmazala|\d+ starších sa zmazalo))?\.$/)]));
    await screenshot(browser, "client-deleted");
    const names = (await readdir(backupFolder)).filter((name) => name.endsWith(".talvoris"));
    expect(names).toHaveLength(1);
    const secret = await wordsToSecret(words.join(" "));
    const opened = await openArchive(await readFile(path.join(backupFolder, names[0]!), "utf8"), secret);
    secret.fill(0);
    const clients = (opened.payload as { clients: { last_name: string }[] }).clients.map((client) => client.last_name);
    expect(clients).toEqual(["Nováková"]);
  });

  describe("on another computer", () => {
    let archive: string;

    beforeAll(async () => {
      const names = (await readdir(backupFolder)).filter((name) => name.endsWith(".talvoris")).sort();
      expect(names.length).toBeGreaterThan(0);
      const environment = await freshEnvironment(inject("display"));
      // The archive and its chunks, carried over on a USB disk.
      const usb = path.join(environment.variables["HOME"]!, "usb");
      await mkdir(usb, { recursive: true });
      archive = path.join(usb, names[names.length - 1]!);
      await cp(path.join(backupFolder, names[names.length - 1]!), archive);
      await cp(path.join(backupFolder, "kusky"), path.join(usb, "kusky"), { recursive: true }).catch(() => undefined);

      await browser.deleteSession();
      await waitFor("the first program to end", async () => ((await program.programProcesses()).length === 0 ? true : undefined));
      program = await startProgram(inject("display"), { environment, args: [`--test-open-dialog=${archive}`] });
      browser = program.browser;
    });

    it("restores the backup into a new catalogue with the words and a new password", async () => {
      await waitForScreen(browser, "setup");
      await testid(browser, "setup-restore").click();
      await waitForScreen(browser, "restore-screen");
      await screenshot(browser, "restore-start");

      await testid(browser, "restore-pick").click();
      await expect.poll(() => testid(browser, "restore-file-name").getText()).toBe(path.basename(archive));
      await testid(browser, "restore-words").setValue(words.join(" "));
      await testid(browser, "restore-chunk-folder").setValue(path.dirname(archive));
      await testid(browser, "restore-password").setValue(NEW_PASSWORD);
      await testid(browser, "restore-again").setValue(NEW_PASSWORD);
      await screenshot(browser, "restore-filled");
      await testid(browser, "restore-run").click();
      await waitForScreen(browser, "ready", 60_000);
      await expect.poll(() => noticeTexts(browser), { timeout: 30_000 }).toContain("Záloha je obnovená.");
      await screenshot(browser, "restore-done");
    });

    it("has the client and the note back", async () => {
      await browser.keys(["Alt", "2"]);
      // The restored interface preferences bring the recent clients along, so the client is listed there too.
      await expect
        .poll(() => browser.$$("[data-testid=all-clients] [data-testid=client-row]").map((row) => row.getText()))
        .toEqual([expect.stringContaining("Nováková")]);
      await testid(browser, "client-row").click();
      await testid(browser, "tab-notes").click();
      await testid(browser, "note-row").click();
      await waitForScreen(browser, "note-editor");
      expect(await testid(browser, "note-part-content").getValue()).toBe(CONTENT);
    });
  });
});
