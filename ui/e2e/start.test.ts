// The driver starts the real program; the page reaches the core through the
// ipc:// bridge and the window renders.
import { mkdir, readFile } from "node:fs/promises";
import path from "node:path";
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser } from "./harness/driver";
import { callFromPage } from "./harness/page";
import { repoRoot } from "./harness/paths";

const SCREENSHOT = path.join(repoRoot, "build/e2e/start.png");
const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
// The window may not be smaller than this (app/config/talvoris.json).
const MIN_WIDTH = 960;
const MIN_HEIGHT = 640;

describe("start-up through the bridge", () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = (await startProgram(inject("display"))).browser;
    await browser.$("[data-testid=setup]").waitForExist({ timeout: 30_000 });
  });

  it("opens the set-up of a new practice after asking the core through the bridge", async () => {
    expect(await browser.getUrl()).toBe("app://localhost/index.html");
    expect(await browser.$("[data-testid=setup] h1").getText()).toBe("Nová kartotéka");

    expect(await callFromPage(browser, { command: "instance_primary" })).toEqual({ status: 200, body: "true" });

    // A rejection by the command layer is plain text, not the error envelope.
    const unknown = await callFromPage(browser, { command: "nope" });
    expect(unknown.status).toBeGreaterThanOrEqual(400);
    expect(unknown.body).toBe("Neznámy príkaz: nope");
  });

  // Pages are served with "X-Content-Type-Options: nosniff", so a stylesheet
  // applies only when its answer names its content type.
  it("applies the page's stylesheet", async () => {
    const style = await browser.execute(() => {
      const body = getComputedStyle(document.body);
      const start = document.querySelector("main.centered");
      return { bodyMargin: body.marginTop, startLayout: start === null ? null : getComputedStyle(start).display };
    });
    expect(style).toEqual({ bodyMargin: "0px", startLayout: "flex" });
  });

  it("renders the window into a screenshot", async () => {
    await mkdir(path.dirname(SCREENSHOT), { recursive: true });
    await browser.saveScreenshot(SCREENSHOT);
    const png = await readFile(SCREENSHOT);
    expect(png.subarray(0, 8)).toEqual(PNG_SIGNATURE);
    // IHDR is the first chunk: width and height follow its length and type.
    expect(png.toString("ascii", 12, 16)).toBe("IHDR");
    expect(png.readUInt32BE(16)).toBeGreaterThanOrEqual(MIN_WIDTH);
    expect(png.readUInt32BE(20)).toBeGreaterThanOrEqual(MIN_HEIGHT);
  });
});
