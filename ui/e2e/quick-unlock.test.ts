// Quick unlock in the real window, with the program's test stand-in for the
// computer's security chip (given only together with automation).
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser } from "./harness/driver";
import { callFromPage } from "./harness/page";
import { noticeTexts, openSettings, screenshot, setUpPractice, testid, unlock, vaultStatus, waitForScreen } from "./harness/practice";

const PASSWORD = "dlhé heslo 2026";

describe("quick unlock", () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = (await startProgram(inject("display"), { args: ["--test-key-credentials"] })).browser;
    await setUpPractice(browser, PASSWORD);
    await waitForScreen(browser, "quick-unlock-offer");
    await testid(browser, "quick-unlock-offer-later").click();
    // The switch of the feature belongs to the Funkcie pane, which has no
    // sections yet; the stored choice is what that pane would write.
    const stored = await callFromPage(browser, {
      command: "db_exec",
      body: JSON.stringify({ sql: `INSERT INTO settings(key, value) VALUES('features', '{"security.hello":true}') ON CONFLICT(key) DO UPDATE SET value = excluded.value` }),
    });
    expect(stored.status).toBe(200);
    await testid(browser, "lock").click();
    await unlock(browser, PASSWORD);
  });

  it("is switched on in the settings with the PIN twice, and opens the locked practice with the PIN", async () => {
    await openSettings(browser, "security");
    await waitForScreen(browser, "section-hello");
    await testid(browser, "hello-switch").click();
    await testid(browser, "hello-pin").setValue("4711");
    await testid(browser, "hello-again").setValue("4712");
    await testid(browser, "hello-enable-button").click();
    await screenshot(browser, "quick-unlock-mismatch");
    await expect.poll(() => testid(browser, "hello-again-error").getText()).toBe("PIN-y sa nezhodujú.");
    await testid(browser, "hello-pin").setValue("4711");
    await testid(browser, "hello-again").setValue("4711");
    await screenshot(browser, "quick-unlock-settings");
    await testid(browser, "hello-enable-button").click();
    await expect.poll(() => noticeTexts(browser)).toContain("Rýchle odomknutie je zapnuté. Zamknutý program odomknete PIN-om.");

    await testid(browser, "lock").click();
    await waitForScreen(browser, "quick-unlock");
    await testid(browser, "unlock-pin").setValue("0000");
    await testid(browser, "unlock-quick").click();
    await expect.poll(() => testid(browser, "quick-unlock").getText()).toContain("Nesprávny PIN – skúste znova alebo zadajte heslo.");
    await screenshot(browser, "quick-unlock-lock-screen");
    expect((await vaultStatus(browser)).unlocked).toBe(false);

    await testid(browser, "unlock-pin").setValue("4711");
    await testid(browser, "unlock-quick").click();
    await waitForScreen(browser, "ready");
    expect((await vaultStatus(browser)).unlocked).toBe(true);
  });
});

describe("quick unlock offered by a new practice", () => {
  it("is switched on from the offer, shows in the settings, and opens the locked practice with the PIN", async () => {
    const { browser } = await startProgram(inject("display"), { args: ["--test-key-credentials"] });
    await setUpPractice(browser, PASSWORD);
    await waitForScreen(browser, "quick-unlock-offer");
    await screenshot(browser, "quick-unlock-offer");
    await testid(browser, "hello-pin").setValue("4711");
    await testid(browser, "hello-again").setValue("4711");
    await testid(browser, "hello-enable-button").click();
    await expect.poll(() => noticeTexts(browser)).toContain("Rýchle odomknutie je zapnuté. Zamknutý program odomknete PIN-om.");
    await expect.poll(() => testid(browser, "quick-unlock-offer").isExisting()).toBe(false);

    await openSettings(browser, "security");
    await waitForScreen(browser, "section-hello");
    expect(await testid(browser, "hello-switch").isSelected()).toBe(true);

    await testid(browser, "lock").click();
    await waitForScreen(browser, "quick-unlock");
    await testid(browser, "unlock-pin").setValue("4711");
    await testid(browser, "unlock-quick").click();
    await waitForScreen(browser, "ready");
    expect((await vaultStatus(browser)).unlocked).toBe(true);
  });
});
