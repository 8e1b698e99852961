// A therapist's first hour with the program, in the real window: setting up
// a practice, locking and unlocking it, the panic key, the inactivity lock
// and the printed shares for trusted persons. One program serves the file;
// each test starts from the ready or the lock screen the last one left.
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser } from "./harness/driver";
import { callFromPage } from "./harness/page";
import {
  movePageClock,
  noticeTexts,
  openSettings,
  setUpPractice,
  testid,
  unlock,
  vaultStatus,
  waitForScreen,
} from "./harness/practice";

const PASSWORD = "jarné ráno 2026";
const ESCAPE = "\uE00C";
const NEW_PASSWORD = "letný večer 2027";

async function setLockMinutes(browser: Browser, minutes: string): Promise<void> {
  await openSettings(browser, "security");
  await testid(browser, "lock-minutes").setValue(minutes);
  await testid(browser, "save-lock-minutes").click();
  await expect.poll(() => noticeTexts(browser)).toContain(`Program sa zamkne po ${minutes} min bez práce.`);
}

async function lockedByCore(browser: Browser): Promise<boolean> {
  return !(await vaultStatus(browser)).unlocked;
}

describe("a practice in the real window", () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = (await startProgram(inject("display"))).browser;
  });

  it("sets up a practice: a short password is corrected at its field", async () => {
    await waitForScreen(browser, "setup");
    await testid(browser, "setup-password-field").setValue("krátke");
    await testid(browser, "setup-next").click();
    await expect.poll(() => testid(browser, "setup-password-field-error").getText()).toBe("Heslo musí mať aspoň 10 znakov.");

    const words = await setUpPractice(browser, PASSWORD);
    expect(words).toHaveLength(12);
    expect(await vaultStatus(browser)).toMatchObject({ initialized: true, unlocked: true, dbOpen: true });
    const schema = await callFromPage(browser, { command: "db_all", body: JSON.stringify({ sql: "PRAGMA user_version", params: [] }) });
    expect(JSON.parse(schema.body)).toEqual([{ user_version: 32 }]);
  });

  it("locks with Ctrl+L, corrects a wrong password at its field and reports it after unlocking", async () => {
    await browser.keys(["Control", "l"]);
    await waitForScreen(browser, "lock-screen");
    expect(await lockedByCore(browser)).toBe(true);

    await testid(browser, "unlock-password").setValue("toto nie je ono");
    await testid(browser, "unlock").click();
    await expect.poll(() => testid(browser, "unlock-password-error").getText()).toBe("Nesprávne heslo.");
    expect(await testid(browser, "unlock-password").getAttribute("aria-invalid")).toBe("true");

    await unlock(browser, PASSWORD);
    await expect
      .poll(() => noticeTexts(browser))
      .toContain("Od posledného odomknutia: 1 nesprávne heslo. Ak ste to neboli vy, zmeňte heslo (Nastavenia › Heslo a ochrana).");
    const journal = await callFromPage(browser, {
      command: "db_all",
      body: JSON.stringify({ sql: "SELECT action FROM journal WHERE action = 'security.unlock_failed'", params: [] }),
    });
    expect(JSON.parse(journal.body)).toHaveLength(1);
  });

  it("hides the screen and locks on Esc pressed twice", async () => {
    await testid(browser, "screen-title").click();
    // One action, so that the two presses follow each other at once.
    await browser.action("key").down(ESCAPE).up(ESCAPE).down(ESCAPE).up(ESCAPE).perform();
    await waitForScreen(browser, "lock-screen");
    expect(await lockedByCore(browser)).toBe(true);
    await unlock(browser, PASSWORD);
  });

  it("locks by itself after the chosen minutes without input", async () => {
    await setLockMinutes(browser, "1");
    // A minute and a second pass on the page's clock without any input.
    await movePageClock(browser, 61_000);
    await waitForScreen(browser, "lock-screen");
    expect(await lockedByCore(browser)).toBe(true);

    await movePageClock(browser, 0);
    await unlock(browser, PASSWORD);
    await setLockMinutes(browser, "10");
  });

  it("prints three shares for trusted persons, two of which unlock with a new password", async () => {
    await openSettings(browser, "security");
    await testid(browser, "trusted-password").setValue(PASSWORD);
    await testid(browser, "trusted-prepare").click();
    await waitForScreen(browser, "trusted-shares");
    const shares = await browser.$$("[data-testid=trusted-share]").map((share) => share.getText());
    expect(shares).toHaveLength(3);

    await browser.keys(["Control", "l"]);
    await testid(browser, "forgot-password").click();
    await waitForScreen(browser, "recovery-screen");
    await testid(browser, "use-shares").click();
    await testid(browser, "share-1").setValue(shares[0]!);
    await testid(browser, "share-2").setValue(shares[2]!);
    await testid(browser, "join-shares").click();
    await expect.poll(async () => (await testid(browser, "recovery-words-field").getValue()).split(" ").length).toBe(12);

    await testid(browser, "recovery-password").setValue(NEW_PASSWORD);
    await testid(browser, "recovery-again").setValue(NEW_PASSWORD);
    await testid(browser, "recovery-unlock").click();
    await waitForScreen(browser, "ready");

    await browser.keys(["Control", "l"]);
    await testid(browser, "unlock-password").setValue(PASSWORD);
    await testid(browser, "unlock").click();
    await expect.poll(() => testid(browser, "unlock-password-error").getText()).toBe("Nesprávne heslo.");
    await unlock(browser, NEW_PASSWORD);
  });
});
