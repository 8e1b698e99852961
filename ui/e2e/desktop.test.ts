// The desktop services on the screens of the real window: copying a
// client's contact with its notice, and what the disk says in "Stav praxe"
// and in the list of waiting items.
import { open } from "node:fs/promises";
import path from "node:path";
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { callFromPage } from "./harness/page";
import { addClient, noticeTexts, openSettings, screenshot, setUpPractice, testid } from "./harness/practice";

const PASSWORD = "letný vánok 2026";
// Far more than any test machine has free, without taking any of it: the
// catalogue then needs three times as much, and the disk is short for it.
const SPARSE_BYTES = 8 * 1024 ** 4;

describe("desktop services on the screens", () => {
  let program: RunningProgram;
  let browser: Browser;
  beforeAll(async () => {
    program = await startProgram(inject("display"));
    browser = program.browser;
    await setUpPractice(browser, PASSWORD);
  });

  it("copies a client's contact and says the clipboard will be cleared", async () => {
    await addClient(browser, "Eva", "Hrušková", "0905 111 222");

    await testid(browser, "copy-contact").click();
    await expect.poll(() => noticeTexts(browser)).toContain("Skopírované. Schránka sa o 60 s vymaže.");
    await screenshot(browser, "desktop-copy-notice");
  });

  it("shows a disk short of space in Stav praxe and in the waiting items, and the disk's encryption", async () => {
    const sparse = await open(path.join(program.environment.dataFolder, "riedky-subor.bin"), "w");
    await sparse.truncate(SPARSE_BYTES);
    await sparse.close();
    const encryption = await callFromPage(browser, { command: "disk_encryption_status" });
    const state = (JSON.parse(encryption.body) as { state: string }).state;

    await openSettings(browser, "overview");
    await expect
      .poll(() => testid(browser, "disk-warning").getText())
      .toMatch(/^Na disku dochádza miesto pre záznamy aj zálohy – voľných \d+(,\d)? [GM]B\. Uvoľnite miesto/);
    expect(await testid(browser, "disk-encryption").getText()).toMatch(
      state === "on" ? /^Disk \S+ je šifrovaný\. Záznamy/ : /^Nepovinné – oplatí sa najmä na notebooku\. Záznamy v aplikácii Talvoris sú šifrované aj bez neho\.$/,
    );
    await screenshot(browser, "desktop-practice-status");

    await testid(browser, "waiting-toggle").click();
    await expect.poll(() => testid(browser, "waiting-disk-space").getText()).toMatch(/^Na disku dochádza miesto/);
    const encryptionItem = testid(browser, "waiting-disk-encryption");
    if (state === "off") {
      expect(await encryptionItem.getText()).toBe("Disk nie je šifrovaný (LUKS) – nepovinné, oplatí sa najmä na notebooku.");
    } else {
      expect(await encryptionItem.isExisting()).toBe(false);
    }
    await screenshot(browser, "desktop-waiting-items");

    await testid(browser, "waiting-disk-space").click();
    await expect.poll(() => testid(browser, "pane-overview").getAttribute("aria-current")).toBe("page");
  });
});
