// Before any test: the program must be built, and one Xvfb serves the whole
// run, on a display number the server picks itself (-displayfd), so the suite
// needs no xvfb-run and collides with no other X server on the machine.
import { constants } from "node:fs";
import { access } from "node:fs/promises";
import type { TestProject } from "vitest/node";
import { programBinary } from "./paths";
import { launch } from "./processes";

declare module "vitest" {
  export interface ProvidedContext {
    /** The DISPLAY of the suite's Xvfb, e.g. ":3". */
    display: string;
  }
}

const DISPLAY_FD = 3;
const SCREEN = "1400x900x24";

export default async function setup(project: TestProject): Promise<() => Promise<void>> {
  try {
    await access(programBinary, constants.X_OK);
  } catch {
    throw new Error(`${programBinary} is missing: build it first (scripts/build)`);
  }
  const xvfb = await launch(
    "Xvfb",
    "Xvfb",
    ["-displayfd", String(DISPLAY_FD), "-screen", "0", SCREEN, "-nolisten", "tcp"],
    { env: { PATH: process.env["PATH"] ?? "/usr/bin:/bin" }, extraFds: 1 },
  );
  const stop = async () => {
    await xvfb.stop();
  };
  try {
    const number = await readDisplayNumber(xvfb.child.stdio[DISPLAY_FD]);
    project.provide("display", `:${number}`);
  } catch (error) {
    await stop();
    throw new Error(`Xvfb did not start:\n${xvfb.recentOutput}`, { cause: error });
  }
  return stop;
}

// Xvfb writes the display number and a newline once it accepts connections.
function readDisplayNumber(stream: unknown): Promise<string> {
  const readable = stream as NodeJS.ReadableStream | null;
  if (readable === null) return Promise.reject(new Error("no display pipe"));
  return new Promise((resolve, reject) => {
    let text = "";
    readable.on("data", (chunk: Buffer) => {
      text += chunk.toString("ascii");
      const line = /^(\d+)\n/.exec(text);
      if (line?.[1] !== undefined) resolve(line[1]);
    });
    readable.once("end", () => reject(new Error("Xvfb closed the display pipe without a number")));
  });
}
