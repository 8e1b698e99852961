import { spawn } from "node:child_process";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { createInterface } from "node:readline";
import { afterEach, describe, expect, it } from "vitest";
import { ProgramError } from "../src/core/errors";
import { dataFolder, hostMissing, makeTempFolders, startHost, type Host, type HostFolders } from "./host";

const LOCK_FILE = "spusteny.lock";

describe.skipIf(hostMissing)("talvoris-host", () => {
  const started: Host[] = [];
  const start = async (options?: Parameters<typeof startHost>[0]) => {
    const host = await startHost(options);
    started.push(host);
    return host;
  };

  const closeAll = async () => {
    const hosts = started.splice(0);
    const codes = await Promise.all(hosts.map((host) => host.close()));
    expect(codes).toEqual(hosts.map(() => 0));
  };
  afterEach(closeAll);

  it("answers instance_primary with true in a fresh data folder", async () => {
    const host = await start();
    await expect(host.invoke("instance_primary")).resolves.toBe(true);
  });

  // The instance lock is an flock on the lock file. One holder is the flock
  // tool, so what "held" means is not decided by our code alone.
  it.each([
    { situation: "held by the flock tool", prepare: holdWithFlock, primary: false },
    { situation: "held by another talvoris-host", prepare: holdWithHost, primary: false },
    { situation: "a folder, so it cannot be opened", prepare: lockFileAsFolder, primary: true },
  ])("answers instance_primary with $primary when the lock file is $situation", async ({ prepare, primary }) => {
    const folders = await makeTempFolders();
    try {
      const release = await prepare(folders);
      try {
        const contender = await start({ folders });
        await expect(contender.invoke("instance_primary")).resolves.toBe(primary);
      } finally {
        await release();
      }
      const later = await start({ folders });
      await expect(later.invoke("instance_primary")).resolves.toBe(true);
      await closeAll();
    } finally {
      await folders.remove();
    }
  });

  it("rejects an unknown command with a plain text, which the page sorts as a program error", async () => {
    const host = await start();
    const reply = await host.sendRaw(JSON.stringify({ id: "raw-1", cmd: "nope", args: {} }));
    expect(reply["id"]).toBe("raw-1");
    expect(typeof reply["error"]).toBe("string");
    expect(reply["error"]).not.toBe("");

    const failure = await host.invoke("nope").catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ProgramError);
    expect(failure).toMatchObject({ code: "other", message: reply["error"] });
  });

  it("answers a malformed line with an error and keeps serving", async () => {
    const host = await start();
    const reply = await host.sendRaw('{"id": 1, "cmd": "instance_primary", "args": ');
    expect(reply).toHaveProperty("error");
    expect(reply).not.toHaveProperty("ok");
    await expect(host.invoke("instance_primary")).resolves.toBe(true);
  });
});

async function holdWithFlock(folders: HostFolders): Promise<() => Promise<void>> {
  const folder = dataFolder(folders);
  await mkdir(folder, { recursive: true });
  const holder = spawn(
    "flock",
    ["--exclusive", "--nonblock", path.join(folder, LOCK_FILE), process.execPath, "-e", "console.log('held'); process.stdin.resume()"],
    { stdio: ["pipe", "pipe", "inherit"] },
  );
  const exited = new Promise<number | null>((resolve) => holder.once("close", resolve));
  const firstLine = await new Promise<string | null>((resolve) => {
    const lines = createInterface({ input: holder.stdout });
    lines.once("line", resolve);
    lines.once("close", () => resolve(null));
  });
  if (firstLine !== "held") throw new Error(`flock could not take ${LOCK_FILE} (exit ${await exited})`);
  return async () => {
    holder.stdin.end();
    await exited;
  };
}

async function holdWithHost(folders: HostFolders): Promise<() => Promise<void>> {
  const holder = await startHost({ folders });
  const primary = await holder.invoke("instance_primary");
  if (primary !== true) throw new Error(`the holding host is not primary (${String(primary)})`);
  return async () => {
    await holder.close();
  };
}

async function lockFileAsFolder(folders: HostFolders): Promise<() => Promise<void>> {
  await mkdir(path.join(dataFolder(folders), LOCK_FILE), { recursive: true });
  return async () => {};
}
