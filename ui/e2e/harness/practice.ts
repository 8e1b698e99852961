// Steps a therapist takes in the real window, for the end-to-end tests.
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { expect } from "vitest";
import type { Browser } from "./driver";
import { callFromPage } from "./page";
import { repoRoot } from "./paths";

export const SCREENSHOTS = path.join(repoRoot, "build/e2e");

export interface VaultStatus {
  readonly initialized: boolean;
  readonly unlocked: boolean;
  readonly dbOpen: boolean;
  readonly strict: boolean;
}

export const testid = (browser: Browser, id: string) => browser.$(`[data-testid="${id}"]`);

export async function waitForScreen(browser: Browser, id: string, timeout = 30_000): Promise<void> {
  await testid(browser, id).waitForDisplayed({ timeout });
}

/** Fills in the set-up wizard and creates the practice; resolves with the recovery words shown. */
export async function setUpPractice(browser: Browser, password: string): Promise<string[]> {
  await waitForScreen(browser, "setup");
  await testid(browser, "setup-password-field").setValue(password);
  await testid(browser, "setup-again-field").setValue(password);
  await testid(browser, "setup-next").click();
  await waitForScreen(browser, "setup-words");
  const words = await browser.$$("[data-testid=recovery-words] .word").map((word) => word.getText());
  await testid(browser, "setup-words-written").click();
  await waitForScreen(browser, "word-quiz");
  for (const input of await browser.$$("[data-testid=word-quiz] input")) {
    const position = Number((await input.getAttribute("data-testid"))?.replace("quiz-word-", ""));
    await input.setValue(words[position - 1]!);
  }
  await testid(browser, "setup-create").click();
  await waitForScreen(browser, "ready");
  return words;
}

/** Adds a client with a phone number through the new-client form and waits for the card. */
export async function addClient(browser: Browser, firstName: string, lastName: string, phone: string): Promise<void> {
  await testid(browser, "menu-clients").click();
  await testid(browser, "new-client").click();
  await testid(browser, "client-first-name").setValue(firstName);
  await testid(browser, "client-last-name").setValue(lastName);
  await testid(browser, "client-phone").setValue(phone);
  await testid(browser, "save-client").click();
  await expect.poll(() => testid(browser, "screen-title").getText()).toBe(`Klienti › ${firstName} ${lastName}`);
}

/** Opens the one note of the one client through the client list and the card's notes. */
export async function openOnlyNote(browser: Browser): Promise<void> {
  await testid(browser, "menu-clients").click();
  await testid(browser, "client-row").click();
  await testid(browser, "tab-notes").click();
  await testid(browser, "note-row").click();
  await waitForScreen(browser, "note-editor");
}

/** The text of the issued document shown in its frame. */
export async function documentFrameText(browser: Browser): Promise<string> {
  await browser.switchFrame(await testid(browser, "document-frame"));
  const shown = await browser.$("body").getText();
  await browser.switchFrame(null);
  return shown;
}

export function noticeTexts(browser: Browser): Promise<string[]> {
  return browser.$$("[data-testid=notice] p").map((notice) => notice.getText());
}

export async function unlock(browser: Browser, password: string): Promise<void> {
  await waitForScreen(browser, "lock-screen");
  await testid(browser, "unlock-password").setValue(password);
  await testid(browser, "unlock").click();
  await waitForScreen(browser, "ready");
}

/** Opens a pane of the settings with Alt+0 and the pane list, or its drop-down list where there is little room. */
export async function openSettings(browser: Browser, pane: string): Promise<void> {
  await browser.keys(["Alt", "0"]);
  await waitForScreen(browser, "settings-panes-all");
  if (await testid(browser, `pane-${pane}`).isDisplayed()) {
    await testid(browser, `pane-${pane}`).click();
  } else {
    // WebKitGTK opens a system menu for a click on a drop-down list, which
    // may answer again after the test moved on; the choice is made as the
    // keyboard makes it, with a change event.
    await browser.execute((value) => {
      const picker = document.querySelector<HTMLSelectElement>("[data-testid=settings-pane-picker]");
      if (picker === null) return;
      picker.value = value;
      picker.dispatchEvent(new Event("change", { bubbles: true }));
    }, pane);
  }
  await expect.poll(() => testid(browser, `pane-${pane}`).getAttribute("aria-current")).toBe("page");
}

export async function vaultStatus(browser: Browser): Promise<VaultStatus> {
  const answer = await callFromPage(browser, { command: "vault_status" });
  expect(answer.status).toBe(200);
  return JSON.parse(answer.body) as VaultStatus;
}

export async function screenshot(browser: Browser, name: string): Promise<void> {
  await mkdir(SCREENSHOTS, { recursive: true });
  // The snapshot is of the last painted frame: let the latest change paint first.
  await browser.execute(
    () => new Promise<void>((painted) => requestAnimationFrame(() => requestAnimationFrame(() => painted()))),
  );
  await browser.saveScreenshot(path.join(SCREENSHOTS, `${name}.png`));
}

/**
 * Texts that do not fit their box: the page scrolls sideways, or an element
 * holds more than it shows. Named by tag and text, for the failure message.
 */
export function cutOff(browser: Browser): Promise<string[]> {
  return browser.execute(() => {
    const found: string[] = [];
    if (document.documentElement.scrollWidth > window.innerWidth) found.push("the page scrolls sideways");
    for (const element of document.querySelectorAll<HTMLElement>("button, label, legend, h1, h2, p, li, kbd, select")) {
      if (element.offsetParent === null) continue;
      if (element.scrollWidth > element.clientWidth + 1) found.push(`${element.tagName}: ${element.textContent?.trim().slice(0, 40)}`);
    }
    return found;
  });
}

/** Moves the page's clock ahead: the controller reads the time through Date.now. */
export async function movePageClock(browser: Browser, milliseconds: number): Promise<void> {
  await browser.execute((offset) => {
    const page = window as Window & { __realNow?: () => number };
    page.__realNow ??= Date.now.bind(Date);
    const real = page.__realNow;
    Date.now = () => real() + offset;
  }, milliseconds);
}

/** Picks a value in a drop-down list as the keyboard does: a click opens a system menu in WebKitGTK. */
export async function choose(browser: Browser, id: string, value: string): Promise<void> {
  await browser.execute(
    (testId, chosen) => {
      const select = document.querySelector<HTMLSelectElement>(`[data-testid="${testId}"]`);
      if (select === null) throw new Error(`no ${testId}`);
      select.value = chosen;
      select.dispatchEvent(new Event("change", { bubbles: true }));
    },
    id,
    value,
  );
}
