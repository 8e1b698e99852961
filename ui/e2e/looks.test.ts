// Every screen of the vault and the frame, in each theme at the largest
// font: nothing may be cut off. The screenshots stay in build/e2e for a
// person to look at.
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser } from "./harness/driver";
import { cutOff, openSettings, screenshot, setUpPractice, testid, unlock, waitForScreen } from "./harness/practice";

const PASSWORD = "jesenný dážď 2026";
const THEMES = ["zapisnik", "ordinacia", "vecer"] as const;

async function shootAndCheck(browser: Browser, name: string): Promise<void> {
  await screenshot(browser, name);
  expect(await cutOff(browser), name).toEqual([]);
}

describe("the look of the first screens", () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = (await startProgram(inject("display"))).browser;
    await setUpPractice(browser, PASSWORD);
  });

  it.each(THEMES)("reads well in the theme %s at the largest font", async (theme) => {
    await openSettings(browser, "appearance");
    await browser.$(`[data-testid=theme] input[value="${theme}"]`).click();
    await browser.$('[data-testid=font-size] input[value="140"]').click();
    await expect.poll(() => browser.execute(() => document.documentElement.dataset["theme"])).toBe(theme);
    await shootAndCheck(browser, `ready-appearance-${theme}-140`);
    await openSettings(browser, "security");
    await shootAndCheck(browser, `ready-security-${theme}-140`);

    await browser.keys(["Control", "l"]);
    await waitForScreen(browser, "lock-screen");
    await shootAndCheck(browser, `lock-${theme}-140`);
    await testid(browser, "forgot-password").click();
    await testid(browser, "use-shares").click();
    await shootAndCheck(browser, `recovery-${theme}-140`);
    await browser.$("button=Späť").click();
    await unlock(browser, PASSWORD);

    await openSettings(browser, "practice");
    await testid(browser, "new-catalog-name").setValue(`Skúška ${theme}`);
    await testid(browser, "add-catalog").click();
    await waitForScreen(browser, "setup");
    await shootAndCheck(browser, `setup-password-${theme}-140`);
    await testid(browser, "setup-password-field").setValue(PASSWORD);
    await testid(browser, "setup-again-field").setValue(PASSWORD);
    await testid(browser, "setup-next").click();
    await waitForScreen(browser, "setup-words");
    await shootAndCheck(browser, `setup-words-${theme}-140`);

    await browser.$("[data-testid=catalog-picker] select").selectByAttribute("value", "hlavna");
    await browser.$("[data-testid=catalog-picker] button[type=submit]").click();
    await unlock(browser, PASSWORD);
  });
});
