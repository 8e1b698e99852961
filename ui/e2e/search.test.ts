// Notes search in the real window: two clients' notes written through the
// note screen, found by a word typed without diacritics, grouped by client,
// shown by initials in discreet mode, and a note opened with the found word
// selected.
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { addClient, screenshot, setUpPractice, testid, waitForScreen } from "./harness/practice";

const PASSWORD = "jarné ráno 2026";

async function writeNote(browser: Browser, content: string): Promise<void> {
  await testid(browser, "new-note-note").click();
  await waitForScreen(browser, "note-editor");
  await testid(browser, "note-part-content").setValue(content);
  await expect.poll(() => testid(browser, "note-status").getText(), { timeout: 15_000 }).toMatch(/^Uložené o \d\d:\d\d\.$/);
}

const texts = (browser: Browser, id: string) => browser.$$(`[data-testid="${id}"]`).map((element) => element.getText());

describe("notes search in the real window", () => {
  let program: RunningProgram;
  let browser: Browser;
  beforeAll(async () => {
    program = await startProgram(inject("display"));
    browser = program.browser;
    await setUpPractice(browser, PASSWORD);
  });

  it("writes a note for each of two clients", async () => {
    await addClient(browser, "Jana", "Nováková", "0905 123 456");
    await writeNote(browser, "Opakovaný Pánik v obchode, večer PANIKA doma.");
    await addClient(browser, "Eva", "Stará", "0905 654 321");
    await writeNote(browser, "Záchvat paniky v autobuse.");
  });

  it("finds the word without diacritics, grouped by client, with every occurrence marked", async () => {
    await testid(browser, "menu-search").click();
    await waitForScreen(browser, "search-screen");
    expect(await testid(browser, "screen-title").getText()).toBe("Hľadať v zápisoch");
    expect(await testid(browser, "search-text").getAttribute("placeholder")).toBe("Hľadať slovo…");
    await testid(browser, "search-text").setValue("panik");

    await expect.poll(() => testid(browser, "search-summary").getText()).toMatch(/^Nájdené: 2 záznamy u 2 klientov · \d+ ms$/);
    expect(await texts(browser, "search-group-name")).toEqual(["Jana Nováková", "Eva Stará"]);
    expect(await texts(browser, "search-group-count")).toEqual(["1 záznam", "1 záznam"]);
    const firstGroup = (await browser.$$("[data-testid=search-group]"))[0]!;
    expect(await firstGroup.$$("mark").map((mark) => mark.getText())).toEqual(["Pánik", "PANIK"]);
    expect(await texts(browser, "search-hit-label")).toEqual(["zápis", "zápis"]);
    await screenshot(browser, "search-results");
  });

  it("narrows by a filter and counts it on the filter button", async () => {
    await testid(browser, "search-filters").click();
    await testid(browser, "search-source-note").click();
    await expect.poll(() => testid(browser, "search-filters").getText()).toBe("Filtre (1)");
    await expect.poll(() => testid(browser, "search-summary").getText()).toBe("Nič sa nenašlo.");
    await screenshot(browser, "search-filters");
    await testid(browser, "search-source-note").click();
    await expect.poll(() => testid(browser, "search-summary").getText()).toMatch(/^Nájdené: 2 záznamy/);
    await testid(browser, "search-filters").click();
  });

  it("opens its help topic from the screen", async () => {
    await testid(browser, "search-help").click();
    await waitForScreen(browser, "help-hladanie-zapisy");
    await testid(browser, "help-close").click();
  });

  it("names the clients by their initials in discreet mode", async () => {
    await testid(browser, "screen-title").click();
    await browser.keys(["Control", "Shift", "d"]);
    await expect.poll(() => texts(browser, "search-group-name")).toEqual(["J. N.", "E. S."]);
    await browser.keys(["Control", "Shift", "d"]);
    await expect.poll(() => texts(browser, "search-group-name")).toEqual(["Jana Nováková", "Eva Stará"]);
  });

  it("opens a note with the found word selected", async () => {
    await (await browser.$$("[data-testid=search-hit]"))[0]!.click();
    await waitForScreen(browser, "note-editor");
    await expect
      .poll(() =>
        browser.execute(() => {
          const field = document.activeElement;
          if (!(field instanceof HTMLTextAreaElement)) return "";
          return `${field.dataset["testid"]}: ${field.value.slice(field.selectionStart, field.selectionEnd)}`;
        }),
      )
      .toBe("note-part-content: Pánik");
    await screenshot(browser, "search-note-highlighted");
  });
});
