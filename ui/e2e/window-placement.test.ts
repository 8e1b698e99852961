// The window opens where it was left, or at the configured size when that
// place is no longer on a screen, and remembers where it is when it closes.
import { mkdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { describe, expect, inject, it } from "vitest";
import { startProgram, type Browser } from "./harness/driver";
import { waitFor } from "./harness/processes";

const PLACEMENT = "okno.json";

async function windowFrame(browser: Browser) {
  await browser.$("[data-testid=setup]").waitForExist({ timeout: 30_000 });
  // Without a window manager on the test display, the window is its page.
  return browser.execute(() => ({ x: window.screenX, y: window.screenY, width: window.innerWidth, height: window.innerHeight }));
}

function remembered(frame: { x: number; y: number; width: number; height: number }) {
  return async (environment: { dataFolder: string }) => {
    await mkdir(environment.dataFolder, { recursive: true, mode: 0o700 });
    await writeFile(path.join(environment.dataFolder, PLACEMENT), JSON.stringify({ ...frame, maximized: false }));
  };
}

describe("window placement", () => {
  it("opens where it was left and writes where it is when it closes", async () => {
    const { browser, environment } = await startProgram(inject("display"), {
      prepare: remembered({ x: 40, y: 30, width: 1100, height: 700 }),
    });
    expect(await windowFrame(browser)).toEqual({ x: 40, y: 30, width: 1100, height: 700 });

    await browser.setWindowRect(60, 50, 1000, 680);
    await waitFor("the new size", async () => ((await windowFrame(browser)).width === 1000 ? true : undefined));
    try {
      await browser.closeWindow();
    } catch (error) {
      if (!String(error).includes("All window handles were removed")) throw error;
    }
    const file = path.join(environment.dataFolder, PLACEMENT);
    const saved = await waitFor("the placement file", async () => {
      const text = await readFile(file, "utf8").catch(() => "");
      return text.includes('"width":1000') ? text : undefined;
    });
    expect(JSON.parse(saved)).toEqual({ x: 60, y: 50, width: 1000, height: 680, maximized: false });
  });

  it("opens at the configured size, centred, when the remembered place is off every screen", async () => {
    const { browser } = await startProgram(inject("display"), {
      prepare: remembered({ x: 5000, y: 30, width: 1100, height: 700 }),
    });
    // The suite's display is 1400×900, which the configured 1280×840 fits.
    expect(await windowFrame(browser)).toEqual({ x: 60, y: 30, width: 1280, height: 840 });
  });
});
