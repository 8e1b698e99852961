// Closing the window while a worker command runs, then starting again at
// once, as a user who closed by mistake does. The closing program ends in
// order: its download is cancelled, no answer reaches the closed view, and it
// answers a new start that it is ending instead of taking the hand-over. The
// new start gets a window of its own within 2 s, twenty times over.
import { spawnSync } from "node:child_process";
import { createServer, type ServerResponse } from "node:http";
import { readFile, writeFile } from "node:fs/promises";
import type { AddressInfo } from "node:net";
import path from "node:path";
import { describe, expect, inject, it } from "vitest";
import { deferCleanup } from "./harness/cleanup";
import { startProgram } from "./harness/driver";
import { freshEnvironment, type ProgramEnvironment } from "./harness/environment";
import { programBinary, repoRoot } from "./harness/paths";
import { launch, processesOf, waitFor } from "./harness/processes";

const RUNS = 20;
const NEW_WINDOW_WITHIN_MS = 2000;
const HELD = 75; // flock's exit status when the lock is taken (chosen with -E)
const FAILURE_SIGNS = ["AddressSanitizer", "CRITICAL", "Segmentation fault", "still running after"];

interface SlowServer {
  readonly url: string;
  /** How many downloads have started so far. */
  readonly started: () => number;
}

/** Serves every request as the start of a large file that arrives 1 KiB at a time. */
async function slowModelServer(): Promise<SlowServer> {
  let started = 0;
  const open = new Set<ServerResponse>();
  const server = createServer((_, response) => {
    started += 1;
    open.add(response);
    response.writeHead(200, { "content-type": "application/octet-stream", "content-length": String(1 << 30) });
    const trickle = setInterval(() => response.write(Buffer.alloc(1024)), 100);
    response.on("close", () => {
      clearInterval(trickle);
      open.delete(response);
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  deferCleanup(
    () =>
      new Promise<void>((resolve) => {
        for (const response of open) response.destroy();
        server.close(() => resolve());
      }),
  );
  const { port } = server.address() as AddressInfo;
  return { url: `http://127.0.0.1:${port}`, started: () => started };
}

/** The product's model table, served by `server`, with a digest so that a download may start. */
async function testModelTable(environment: ProgramEnvironment, server: string): Promise<string> {
  const table = JSON.parse(await readFile(path.join(repoRoot, "core/dictation/models.json"), "utf8")) as {
    server?: string;
    models: Array<{ sha256?: string }>;
  };
  table.server = server;
  for (const model of table.models) model.sha256 = "0".repeat(64);
  const file = path.join(environment.variables["HOME"] ?? "", "modely-test.json");
  await writeFile(file, JSON.stringify(table));
  return file;
}

/** Top-level windows on `display` that belong to process `pid`. */
function windowsOf(display: string, pid: number): string[] {
  const tree = spawnSync("xwininfo", ["-display", display, "-root", "-tree"], { encoding: "utf8" }).stdout;
  const ids = [...tree.matchAll(/^\s*(0x[0-9a-f]+) "Talvoris"/gm)].map((match) => match[1] ?? "");
  return ids.filter((id) => {
    const owner = spawnSync("xprop", ["-display", display, "-id", id, "_NET_WM_PID"], { encoding: "utf8" }).stdout;
    return owner.trim() === `_NET_WM_PID(CARDINAL) = ${pid}`;
  });
}

function lockIsHeld(environment: ProgramEnvironment): boolean {
  const lockFile = path.join(environment.dataFolder, "spusteny.lock");
  const probe = spawnSync("flock", ["--exclusive", "--nonblock", "--conflict-exit-code", String(HELD), lockFile, "true"]);
  return probe.status === HELD;
}

describe("closing the window during a download", () => {
  it(
    `lets a start right after it open its own window within 2 s (${RUNS} runs)`,
    async () => {
      const display = inject("display");
      const environment = await freshEnvironment(display);
      const server = await slowModelServer();
      const table = await testModelTable(environment, server.url);

      for (let run = 1; run <= RUNS; run += 1) {
        const first = await startProgram(display, { environment, args: [`--test-model-table=${table}`] });
        await first.browser.$("[data-testid=setup]").waitForExist({ timeout: 30_000 });
        const [firstPid] = await first.programProcesses();

        // The page asks for the download and does not wait for its answer.
        const downloadsBefore = server.started();
        await first.browser.execute(() => {
          const page = window as Window & { __talvoris?: { ipcKey?: unknown } };
          void fetch("ipc://localhost/dictation_download", {
            method: "POST",
            headers: { "content-type": "application/json", "x-talvoris-key": String(page.__talvoris?.ipcKey) },
            body: "{}",
          }).catch(() => undefined);
        });
        await waitFor(`the download of run ${run} to start`, async () => (server.started() > downloadsBefore ? true : undefined));

        try {
          await first.browser.closeWindow();
        } catch (error) {
          // The program's only window is gone, and with it the session.
          if (!String(error).includes("All window handles were removed")) throw error;
        }
        const closedAt = Date.now();
        const second = await launch(`start after close ${run}`, programBinary, [], { env: environment.variables });
        deferCleanup(() => second.stop());
        const shownAfter = await waitFor(
          `the window of the start after close (run ${run})`,
          async () => {
            if (second.hasExited) throw new Error(`the new start ended:\n${second.recentOutput}`);
            return windowsOf(display, second.pid).length > 0 ? Date.now() - closedAt : undefined;
          },
          10_000,
        );
        expect(shownAfter, `run ${run}`).toBeLessThanOrEqual(NEW_WINDOW_WITHIN_MS);

        // The closed program has ended, and the new one holds the data folder.
        await waitFor(`the closed program of run ${run} to end`, async () =>
          (await first.programProcesses()).every((pid) => pid === second.pid) ? true : undefined,
        );
        expect(firstPid).not.toBe(second.pid);
        expect(lockIsHeld(environment)).toBe(true);
        for (const sign of FAILURE_SIGNS) expect(first.output(), `run ${run}`).not.toContain(sign);
        expect(second.recentOutput).not.toContain("CRITICAL");

        await second.stop();
        await waitFor("the new start to end", async () => ((await processesOf(programBinary, environment.marker)).length === 0 ? true : undefined));
      }
    },
    RUNS * 60_000,
  );
});
