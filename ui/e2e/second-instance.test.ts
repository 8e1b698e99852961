// Another process holds the data folder's lock (flock, as a program left
// running from another session would): this program shows only the banner.
import { spawnSync } from "node:child_process";
import { chmod, mkdir } from "node:fs/promises";
import path from "node:path";
import { describe, expect, inject, it } from "vitest";
import { deferCleanup } from "./harness/cleanup";
import { startProgram } from "./harness/driver";
import type { ProgramEnvironment } from "./harness/environment";
import { launch, waitFor } from "./harness/processes";

const LOCK_NAME = "spusteny.lock";
const HELD = 75; // flock's exit status when the lock is taken (chosen with -E)

async function holdInstanceLock(environment: ProgramEnvironment): Promise<void> {
  await mkdir(environment.dataFolder, { recursive: true });
  await chmod(environment.dataFolder, 0o700);
  const lockFile = path.join(environment.dataFolder, LOCK_NAME);
  const holder = await launch("flock holder", "flock", ["--exclusive", lockFile, "sleep", "600"], {
    env: environment.variables,
  });
  deferCleanup(() => holder.stop());
  await waitFor(`the lock on ${lockFile}`, async () => {
    if (holder.hasExited) throw new Error(`flock ended early:\n${holder.recentOutput}`);
    const probe = spawnSync("flock", ["--exclusive", "--nonblock", "--conflict-exit-code", String(HELD), lockFile, "true"]);
    return probe.status === HELD ? true : undefined;
  });
}

describe("second instance of a data folder", () => {
  it("shows only the banner, whose button closes the program", async () => {
    const program = await startProgram(inject("display"), { prepare: holdInstanceLock });
    const { browser } = program;

    const banner = browser.$("[data-testid=second-instance-banner]");
    await banner.waitForExist({ timeout: 30_000 });
    expect(await banner.$("p").getText()).toBe("Talvoris je už otvorený v inom okne.");
    const close = browser.$("[data-testid=close-window]");
    expect(await close.getText()).toBe("Zavrieť toto okno");

    // Nothing but the banner: no start page, no failure, no other screen.
    const shown = await browser.execute(() =>
      Array.from(document.querySelectorAll("[data-testid]"), (element) => element.getAttribute("data-testid")),
    );
    expect(shown).toEqual(["second-instance-banner", "close-window"]);

    expect(await program.programProcesses()).toHaveLength(1);
    await close.click();
    await waitFor("the program to end after its window closed", async () =>
      (await program.programProcesses()).length === 0 ? true : undefined,
    );
  });
});
