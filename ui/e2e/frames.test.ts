// Frames of our own page may show what the content-security policy's
// frame-src allows (an HTML preview made in the page is a blob: frame); the
// window itself only ever shows our pages.
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser } from "./harness/driver";
import { messageFromPage } from "./harness/page";
import { repoRoot } from "./harness/paths";
import { delay } from "./harness/processes";

const SCREENSHOT = path.join(repoRoot, "build/e2e/blob-frame.png");

describe("frames", () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = (await startProgram(inject("display"))).browser;
    await browser.$("[data-testid=setup]").waitForExist({ timeout: 30_000 });
  });

  it("loads a blob: frame made by the page", async () => {
    await browser.execute(() => {
      const html = "<!doctype html><meta charset=utf-8><h1 id=preview>Náhľad správy</h1>";
      const frame = document.createElement("iframe");
      frame.dataset["testid"] = "preview-frame";
      frame.style.cssText = "position:fixed;right:16px;bottom:16px;width:320px;height:120px;background:#fff";
      frame.src = URL.createObjectURL(new Blob([html], { type: "text/html" }));
      document.body.append(frame);
    });
    const frame = await browser.$("[data-testid=preview-frame]");
    await browser.switchToFrame({ "element-6066-11e4-a52e-4f735466cecf": await frame.elementId });
    try {
      const heading = browser.$("#preview");
      await heading.waitForExist({ timeout: 10_000 });
      expect(await heading.getText()).toBe("Náhľad správy");
    } finally {
      await browser.switchToParentFrame();
    }
    await mkdir(path.dirname(SCREENSHOT), { recursive: true });
    await browser.saveScreenshot(SCREENSHOT);
  });

  // Every frame of the page sees WebKit's message handlers; none is given
  // the launch key, and a frame of another origin cannot read the page's.
  it.each([
    ["a frame of the page's own origin", ""],
    ["a sandboxed frame of no origin", "allow-scripts"],
  ])("refuses the message channel to %s", async (_, sandbox) => {
    const id = await browser.execute((flags) => {
      const frame = document.createElement("iframe");
      frame.dataset["testid"] = `frame-${flags || "own"}`;
      if (flags !== "") frame.setAttribute("sandbox", flags);
      frame.src = URL.createObjectURL(new Blob(["<!doctype html><p>rámec</p>"], { type: "text/html" }));
      document.body.append(frame);
      return frame.dataset["testid"];
    }, sandbox);
    const frame = await browser.$(`[data-testid=${id}]`);
    await browser.switchToFrame({ "element-6066-11e4-a52e-4f735466cecf": await frame.elementId });
    try {
      expect(await messageFromPage(browser, { command: "instance_primary" })).toEqual({ rejected: "Volanie odmietnuté." });
      // Large answers are held for the top frame only.
      expect(await browser.execute(() => typeof (window as Window & { __talvorisAnswers?: unknown }).__talvorisAnswers)).toBe("undefined");
      if (sandbox !== "") {
        const seen = await browser.execute(() => {
          try {
            return String((window.parent as Window & { __talvoris?: { ipcKey?: unknown } }).__talvoris?.ipcKey);
          } catch (error) {
            return error instanceof Error ? error.name : String(error);
          }
        });
        expect(seen).toBe("SecurityError");
      }
    } finally {
      await browser.switchToParentFrame();
    }
  });

  it.each(["data:text/html,<p id=x>x</p>", "https://example.org/"])("does not load a frame of %s", async (source) => {
    const violation = await browser.execute(async (src) => {
      const reported = new Promise<string>((resolve) => {
        document.addEventListener("securitypolicyviolation", (event) => resolve(event.effectiveDirective), { once: true });
        setTimeout(() => resolve("no violation reported"), 10_000);
      });
      const frame = document.createElement("iframe");
      frame.src = src;
      document.body.append(frame);
      const directive = await reported;
      frame.remove();
      return directive;
    }, source);
    expect(violation).toBe("frame-src");
  });

  it("keeps the window on our page when the page itself is sent to a blob:", async () => {
    await browser.execute(() => {
      (window as Window & { __stillHere?: boolean }).__stillHere = true;
      const url = URL.createObjectURL(new Blob(["<p>x</p>"], { type: "text/html" }));
      setTimeout(() => window.location.assign(url), 0);
    });
    // A refused navigation leaves nothing to wait for; give an allowed one
    // ample time to replace the page.
    await delay(2000);
    expect(await browser.getUrl()).toBe("app://localhost/index.html");
    expect(await browser.execute(() => (window as Window & { __stillHere?: boolean }).__stillHere === true)).toBe(true);
  });
});
