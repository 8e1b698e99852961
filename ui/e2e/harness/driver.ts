// Starts the real program through WebKitWebDriver. The driver hands its own
// environment to the program it launches, so each test environment gets its
// own driver.
import { createServer } from "node:net";
import { remote } from "webdriverio";
import { deferCleanup } from "./cleanup";
import { freshEnvironment, type ProgramEnvironment } from "./environment";
import { programBinary } from "./paths";
import { launch, processesOf, waitFor, type Started } from "./processes";

declare global {
  namespace WebdriverIO {
    interface Capabilities {
      /** Which program WebKitWebDriver launches, and with which arguments. */
      "webkitgtk:browserOptions"?: { binary: string; args?: string[] };
    }
  }
}

export type Browser = Awaited<ReturnType<typeof remote>>;

const DRIVER_BINARY = "/usr/bin/WebKitWebDriver";
const PORT_ATTEMPTS = 3;

export interface RunningProgram {
  readonly browser: Browser;
  readonly environment: ProgramEnvironment;
  /** Process ids of this environment's program (none once it has ended). */
  programProcesses(): Promise<number[]>;
  /** What the driver and the program it started wrote, for failure messages and crash checks. */
  output(): string;
}

export interface StartOptions {
  /** Runs after the environment exists and before the program starts. */
  readonly prepare?: (environment: ProgramEnvironment) => Promise<void>;
  /** The environment of an earlier start, to open the same data again. */
  readonly environment?: ProgramEnvironment;
  /** Arguments for the program besides `--automation`. */
  readonly args?: readonly string[];
}

/** Starts the program with `--automation` in a fresh environment; everything is undone after the test. */
export async function startProgram(display: string, options: StartOptions = {}): Promise<RunningProgram> {
  const environment = options.environment ?? (await freshEnvironment(display));
  await options.prepare?.(environment);

  const { driver, port } = await startDriver(environment);
  deferCleanup(async () => {
    await driver.stop();
  });

  const browser = await remote({
    hostname: "127.0.0.1",
    port,
    logLevel: "error",
    connectionRetryCount: 0,
    connectionRetryTimeout: 90_000,
    capabilities: {
      // WebKitWebDriver speaks classic WebDriver only.
      "wdio:enforceWebDriverClassic": true,
      "webkitgtk:browserOptions": { binary: programBinary, args: ["--automation", ...(options.args ?? [])] },
    },
  });
  deferCleanup(async () => {
    try {
      await browser.deleteSession();
    } catch {
      // The program may have ended its session itself (a closed window).
    }
  });
  return {
    browser,
    environment,
    programProcesses: () => processesOf(programBinary, environment.marker),
    output: () => driver.recentOutput,
  };
}

async function startDriver(environment: ProgramEnvironment): Promise<{ driver: Started; port: number }> {
  let lastFailure = "";
  // A port found free can be taken by someone else before the driver binds it.
  for (let attempt = 0; attempt < PORT_ATTEMPTS; attempt += 1) {
    const port = await freePort();
    const driver = await launch("WebKitWebDriver", DRIVER_BINARY, [`--port=${port}`], {
      env: environment.variables,
    });
    const ready = await waitFor(`WebKitWebDriver on port ${port}`, async () => {
      if (driver.hasExited) return false;
      return (await driverReady(port)) ? true : undefined;
    });
    if (ready) return { driver, port };
    lastFailure = driver.recentOutput;
    await driver.stop();
  }
  throw new Error(`WebKitWebDriver did not start:\n${lastFailure}`);
}

async function driverReady(port: number): Promise<boolean> {
  try {
    const response = await fetch(`http://127.0.0.1:${port}/status`);
    const status = (await response.json()) as { value?: { ready?: boolean } };
    return status.value?.ready === true;
  } catch {
    return false;
  }
}

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      server.close(() => {
        if (address !== null && typeof address === "object") resolve(address.port);
        else reject(new Error("no free port"));
      });
    });
  });
}
