// Printing in the real window: the card, a note and all notes go to the
// printer through the hidden frame, escaped, and each print is journalled;
// the work statement prints too, and a GDPR request is answered with a
// document. The page's print() is replaced by a recorder in the frame, so no
// native print dialog stops the run: WebKitGTK opens GTK's own dialog there.
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { callFromPage } from "./harness/page";
import { addClient, choose, documentFrameText, screenshot, setUpPractice, testid, waitForScreen } from "./harness/practice";

const PASSWORD = "tlač na jeseň 2026";
const HOSTILE = "<img src=x onerror=alert(1)>";

// Every print frame the program adds gets a print() that keeps the page it would print.
async function recordPrints(browser: Browser): Promise<void> {
  await browser.execute(() => {
    const page = window as Window & { __printed?: string[] };
    page.__printed = [];
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const node of change.addedNodes) {
          if (!(node instanceof HTMLIFrameElement) || node.getAttribute("aria-hidden") !== "true") continue;
          node.addEventListener("load", () => {
            const frame = node.contentWindow!;
            frame.print = () => page.__printed!.push(node.contentDocument!.documentElement.outerHTML);
          });
        }
      }
    }).observe(document.body, { childList: true });
  });
}

const printed = (browser: Browser) => browser.execute(() => (window as Window & { __printed?: string[] }).__printed ?? []);

async function journal(browser: Browser): Promise<{ action: string; client_id: string | null; detail: string }[]> {
  const answer = await callFromPage(browser, {
    command: "db_all",
    body: JSON.stringify({ sql: "SELECT action, client_id, detail FROM journal WHERE action LIKE 'print.%' ORDER BY id", params: [] }),
  });
  expect(answer.status, answer.body).toBe(200);
  return JSON.parse(answer.body) as { action: string; client_id: string | null; detail: string }[];
}

// Shows a printed page over the window for a screenshot, in a frame that runs nothing.
async function showPrinted(browser: Browser, html: string, name: string): Promise<void> {
  await browser.execute((page) => {
    const frame = document.createElement("iframe");
    frame.id = "printed-preview";
    frame.setAttribute("sandbox", "");
    frame.style.cssText = "position: fixed; inset: 0; width: 100vw; height: 100vh; border: 0; background: #fff; z-index: 1000;";
    frame.src = URL.createObjectURL(new Blob([page], { type: "text/html" }));
    document.body.append(frame);
    return new Promise((shown) => frame.addEventListener("load", () => shown(null), { once: true }));
  }, html);
  await screenshot(browser, name);
  await browser.execute(() => document.getElementById("printed-preview")?.remove());
}

describe("printing in the real window", () => {
  let program: RunningProgram;
  let browser: Browser;
  beforeAll(async () => {
    program = await startProgram(inject("display"));
    browser = program.browser;
    await setUpPractice(browser, PASSWORD);
    await recordPrints(browser);
  });

  it("prints the card of a client with markup in the name, escaped, and journals it", async () => {
    await addClient(browser, HOSTILE, "Ďurčanská", "0905 123 456");
    await screenshot(browser, "printing-card-buttons");
    await testid(browser, "print-card").click();
    await expect.poll(async () => (await printed(browser)).length, { timeout: 15_000 }).toBe(1);
    const [page] = await printed(browser);
    expect(page).toContain("<h1>Karta klienta – &lt;img src=x onerror=alert(1)&gt; Ďurčanská</h1>");
    expect(page).toContain("<li>Telefón: +421905123456</li>");
    expect(page).toMatch(/Vytlačené \d+\. \d+\. \d{4} z aplikácie Talvoris\. Dôverné – obsahuje údaje o zdraví \(zák\. 242\/2025 Z\. z\.\)\./);
    expect(page).not.toContain("<img src=x");
    const frame = await browser.$("iframe[aria-hidden=true]");
    expect(await frame.getAttribute("sandbox")).toBe("allow-same-origin allow-modals");
    const [entry] = await journal(browser);
    expect(entry).toMatchObject({ action: "print.card", detail: "karta" });
    expect(entry!.client_id).not.toBeNull();
    await showPrinted(browser, page!, "printing-card");
  });

  it("prints a note from its screen and all notes from the card", async () => {
    await testid(browser, "tab-notes").click();
    await testid(browser, "new-note-note").click();
    await waitForScreen(browser, "note-editor");
    await testid(browser, "note-part-content").setValue("Rozhovor o <b>napätí</b> v práci.");
    await expect.poll(() => testid(browser, "note-status").getText(), { timeout: 15_000 }).toMatch(/^Uložené o \d\d:\d\d\.$/);
    await testid(browser, "note-print").click();
    await expect.poll(async () => (await printed(browser)).length, { timeout: 15_000 }).toBe(2);
    const note = (await printed(browser))[1]!;
    expect(note).toMatch(/<h1>Zápis zo sedenia · \d+\. \d+\. \d{4}<\/h1>/);
    expect(note).toContain("Rozhovor o &lt;b&gt;napätí&lt;/b&gt; v práci.");

    await testid(browser, "note-back").click();
    await waitForScreen(browser, "print-notes");
    await testid(browser, "print-notes").click();
    await expect.poll(async () => (await printed(browser)).length, { timeout: 15_000 }).toBe(3);
    const notes = (await printed(browser))[2]!;
    expect(notes).toContain("<h2>Záznamy (1)</h2>");
    expect(notes).toContain("Rozhovor o &lt;b&gt;napätí&lt;/b&gt; v práci.");
    expect((await journal(browser)).map((entry) => entry.action)).toEqual(["print.card", "print.note", "print.notes"]);
    await showPrinted(browser, notes, "printing-notes");
  });

  it("prints the work statement of the calendar", async () => {
    await testid(browser, "menu-calendar").click();
    await testid(browser, "open-statement").click();
    // The statement is read first; until then there is nothing to print.
    await waitForScreen(browser, "statement-totals");
    await testid(browser, "statement-print").click();
    await expect.poll(async () => (await printed(browser)).length, { timeout: 15_000 }).toBe(4);
    const page = (await printed(browser))[3]!;
    expect(page).toMatch(/<h1>Pracovný výkaz 1\. \d+\. \d{4} – \d+\. \d+\. \d{4}<\/h1>/);
    expect(page).toContain("Vyhotovené ");
    expect(page).toContain("aplikáciou Talvoris – len z termínov, bez obsahu zápisov.");
    await showPrinted(browser, page, "printing-work-statement");
  });

  it("answers a GDPR request with a document filled from the request", async () => {
    await testid(browser, "menu-overview").click();
    await testid(browser, "open-records").click();
    await waitForScreen(browser, "records-screen");
    await choose(browser, "gdpr-kind", "rectification");
    await testid(browser, "gdpr-requester").setValue("Peter Malý");
    await testid(browser, "gdpr-add").click();
    await expect.poll(() => testid(browser, "gdpr-list").getText()).toContain("oprava (čl. 16)");
    await testid(browser, "gdpr-answer-open").click();
    await expect.poll(() => testid(browser, "gdpr-answer-addressee").getValue()).toBe("Peter Malý");
    expect(await testid(browser, "gdpr-answer-text").getValue()).toBe("Vaše osobné údaje som opravil/a podľa vašej žiadosti.");
    await testid(browser, "gdpr-answer").scrollIntoView();
    await screenshot(browser, "printing-gdpr-answer-form");
    await testid(browser, "gdpr-answer-issue").click();
    await waitForScreen(browser, "document-intact");
    const shown = await documentFrameText(browser);
    expect(shown).toContain("Odpoveď na žiadosť podľa GDPR");
    expect(shown).toContain("Peter Malý");
    expect(shown).toContain("oprava (čl. 16)");
    await testid(browser, "document-view").scrollIntoView();
    await screenshot(browser, "printing-gdpr-answer");
  });
});
