// The shell in the real window: the command bar, discreet mode, the undo
// bar, the narrow layout at the largest font, and the panic key and the lock
// from inside the note editor.
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser } from "./harness/driver";
import { callFromPage } from "./harness/page";
import { addClient, cutOff, openSettings, screenshot, setUpPractice, testid, unlock, waitForScreen } from "./harness/practice";

const PASSWORD = "zimné ráno 2026";
const CLIENTS = [
  ["Jana", "Šťastná", "0905 123 456"],
  ["Peter", "Malý", "0911 222 333"],
] as const;
const FULL_NAMES = CLIENTS.map(([first, last]) => `${first} ${last}`);

const bodyText = (browser: Browser) => browser.execute(() => document.body.innerText);

async function openCommandBar(browser: Browser, query: string): Promise<void> {
  await browser.keys(["Control", "k"]);
  await waitForScreen(browser, "command-input");
  if (query !== "") await testid(browser, "command-input").setValue(query);
}

const resultLabels = (browser: Browser) => browser.$$("[data-testid=command-result]").map((entry) => entry.getText());

async function openClient(browser: Browser, name: string): Promise<void> {
  await openCommandBar(browser, name);
  await expect.poll(() => resultLabels(browser)).toContain(name);
  await browser.keys(["Enter"]);
  await waitForScreen(browser, "client-card");
}

describe("the shell in the real window", () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = (await startProgram(inject("display"))).browser;
    await browser.setWindowSize(1280, 800);
    await setUpPractice(browser, PASSWORD);
  });

  it("opens on the calendar, and adds the clients with a session today", async () => {
    await waitForScreen(browser, "calendar-screen");
    for (const [first, last, phone] of CLIENTS) await addClient(browser, first, last, phone);
    const now = new Date();
    const today = [now.getFullYear(), now.getMonth() + 1, now.getDate()].map((part) => String(part).padStart(2, "0")).join("-");
    const session = await callFromPage(browser, {
      command: "db_run",
      body: JSON.stringify({
        sql: "INSERT INTO appointments (id, client_id, start, minutes, created_at) SELECT 'a-E2E', id, ?, 50, ? FROM clients WHERE last_name = 'Šťastná'",
        params: [`${today}T10:00`, `${today}T08:00`],
      }),
    });
    expect(session.status).toBe(200);
  });

  it("finds the new-appointment and new-client actions first for 'nov', after the notes search, and opens one with Enter", async () => {
    await openCommandBar(browser, "nov");
    // The notes-search entry comes before scored items; both labels start with
    // the query, and the actions keep their order, appointment first.
    await expect
      .poll(async () => (await resultLabels(browser)).slice(0, 3))
      .toEqual(["Hľadať „nov“ v zápisoch →", "Nový termín", "Nový klient"]);
    await browser.keys(["ArrowDown"]);
    await browser.keys(["ArrowDown"]);
    await browser.keys(["Enter"]);
    await waitForScreen(browser, "client-form");
    expect(await testid(browser, "command-bar").isExisting()).toBe(false);
    await testid(browser, "cancel-client").click();
  });

  it("finds a client typed without diacritics, and by a phone number written with 0", async () => {
    await openCommandBar(browser, "stastna");
    await expect.poll(async () => (await resultLabels(browser))[0]).toBe("Jana Šťastná");
    await testid(browser, "command-input").setValue("0911");
    await expect.poll(async () => (await resultLabels(browser))[0]).toBe("Peter Malý");
    await browser.keys(["Enter"]);
    await expect.poll(() => testid(browser, "screen-title").getText()).toBe("Klienti › Peter Malý");
  });

  it("shows no full client name anywhere in discreet mode, and names again once locked", async () => {
    await browser.keys(["Control", "Shift", "d"]);
    await expect.poll(() => testid(browser, "screen-title").getText()).toBe("Klienti › P. M.");
    const screens: string[] = [];
    screens.push(await bodyText(browser));
    await browser.keys(["Alt", "2"]);
    await waitForScreen(browser, "all-clients");
    screens.push(await bodyText(browser));
    await openCommandBar(browser, "");
    await expect.poll(() => resultLabels(browser)).toContain("J. Š.");
    screens.push(await bodyText(browser));
    await browser.keys(["Escape"]);
    await screenshot(browser, "shell-discreet-clients");
    await browser.keys(["Alt", "1"]);
    await waitForScreen(browser, "calendar-screen");
    await expect.poll(() => bodyText(browser)).toContain("J. Š.");
    screens.push(await bodyText(browser));
    await screenshot(browser, "shell-discreet-calendar");
    for (const text of screens) {
      for (const name of FULL_NAMES) expect(text).not.toContain(name);
    }
    expect(screens[1]).toContain("J. Š.");

    await browser.keys(["Control", "l"]);
    await unlock(browser, PASSWORD);
    await browser.keys(["Alt", "2"]);
    await expect.poll(() => bodyText(browser)).toContain("Jana Šťastná");
  });

  it("brings a deleted outline back with Späť, and deletes it for good once the time is up", async () => {
    const stamp = "2026-12-13T09:00";
    const insert = await callFromPage(browser, {
      command: "db_run",
      body: JSON.stringify({
        sql: "INSERT INTO note_templates (id, name, kind, fields, created_at, updated_at) VALUES ('t-E2E', 'Krátka osnova', 'note', '[{\"id\":\"f1\",\"label\":\"Obsah\"}]', ?, ?)",
        params: [stamp, stamp],
      }),
    });
    expect(insert.status).toBe(200);
    await openSettings(browser, "care");
    const own = () => browser.$$("[data-testid=own-outline]").length;
    await expect.poll(own).toBe(1);

    await testid(browser, "outline-delete").click();
    await waitForScreen(browser, "undo-bar");
    expect(await testid(browser, "undo-text").getText()).toBe("Osnova je zmazaná.");
    await expect.poll(own).toBe(0);
    await testid(browser, "undo").click();
    await expect.poll(own).toBe(1);
    expect(await testid(browser, "undo-bar").isExisting()).toBe(false);

    await testid(browser, "outline-delete").click();
    await expect.poll(own).toBe(0);
    await expect.poll(() => testid(browser, "undo-bar").isExisting(), { timeout: 15_000 }).toBe(false);
    const left = await callFromPage(browser, {
      command: "db_all",
      body: JSON.stringify({ sql: "SELECT id FROM note_templates", params: [] }),
    });
    expect(JSON.parse(left.body)).toEqual([]);
  });

  it("uses the narrow layout at 140 % in a 1280×800 window, and cuts nothing off on the main screens", async () => {
    await openSettings(browser, "appearance");
    await browser.$('[data-testid=font-size] input[value="140"]').click();
    await expect.poll(() => testid(browser, "ready").getAttribute("data-layout")).toBe("narrow short");

    const shots: [string, () => Promise<void>][] = [
      ["clients", async () => {
        await browser.keys(["Alt", "2"]);
        await waitForScreen(browser, "all-clients");
      }],
      ["card", () => openClient(browser, "Jana Šťastná")],
      ["card-info", async () => {
        await testid(browser, "tab-info").click();
        await waitForScreen(browser, "client-form");
      }],
      ["note", async () => {
        await testid(browser, "tab-notes").click();
        await testid(browser, "new-note-note").click();
        await waitForScreen(browser, "note-editor");
      }],
      ["overview", async () => {
        await testid(browser, "menu-overview").click();
        await waitForScreen(browser, "journal-summary");
      }],
      ["settings", () => openSettings(browser, "security")],
      ["command-bar", () => openCommandBar(browser, "nov")],
      ["key-map", async () => {
        await browser.keys(["Escape"]);
        await browser.keys(["Alt", "2"]);
        await waitForScreen(browser, "all-clients");
        await browser.keys(["?"]);
        await waitForScreen(browser, "key-map");
      }],
      ["help", async () => {
        await testid(browser, "key-map-close").click();
        await browser.keys(["F1"]);
        await waitForScreen(browser, "help-klienti");
      }],
    ];
    for (const [name, open] of shots) {
      await open();
      await screenshot(browser, `shell-140-${name}`);
      expect(await cutOff(browser), name).toEqual([]);
    }
    await testid(browser, "help-close").click();
    await openSettings(browser, "appearance");
    await browser.$('[data-testid=font-size] input[value="100"]').click();
    await expect.poll(() => testid(browser, "ready").getAttribute("data-layout")).toBe("wide tall");
  });

  it("panics from inside the note editor's text field, keeping what was typed, and unlocks onto the card", async () => {
    await openClient(browser, "Peter Malý");
    await testid(browser, "tab-notes").click();
    await testid(browser, "new-note-note").click();
    await waitForScreen(browser, "note-editor");
    await testid(browser, "note-part-content").click();
    await testid(browser, "note-part-content").setValue("Rozhovor pred panikou.");
    // Two presses, each released: the second within 600 ms of the first.
    await browser.keys(["Escape"]);
    await browser.keys(["Escape"]);
    await waitForScreen(browser, "lock-screen");
    await unlock(browser, PASSWORD);
    await waitForScreen(browser, "client-card");
    expect(await testid(browser, "note-editor").isExisting()).toBe(false);
    expect(await testid(browser, "screen-title").getText()).toBe("Klienti › Peter Malý");
    await waitForScreen(browser, "note-in-progress");
  });

  it("lands on the card when locked from the editor with Ctrl+L, and does not reopen the editor", async () => {
    await testid(browser, "continue-note").click();
    await waitForScreen(browser, "note-editor");
    expect(await testid(browser, "note-part-content").getValue()).toBe("Rozhovor pred panikou.");
    await testid(browser, "note-part-content").setValue("Rozhovor pred zamknutím.");
    await browser.keys(["Control", "l"]);
    await unlock(browser, PASSWORD);
    await waitForScreen(browser, "client-card");
    expect(await testid(browser, "note-editor").isExisting()).toBe(false);
    await testid(browser, "continue-note").click();
    await waitForScreen(browser, "note-editor");
    expect(await testid(browser, "note-part-content").getValue()).toBe("Rozhovor pred zamknutím.");
  });
});
