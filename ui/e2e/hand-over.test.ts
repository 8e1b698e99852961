// Two starts of the program on one data folder in quick succession, as a
// double click on the icon makes them: the later start hands over to the
// earlier one and ends; the earlier one keeps running. No driver: these are
// plain starts, as a user makes them.
import { readdir, readFile, readlink } from "node:fs/promises";
import { describe, expect, inject, it } from "vitest";
import { deferCleanup } from "./harness/cleanup";
import { freshEnvironment } from "./harness/environment";
import { programBinary } from "./harness/paths";
import { launch, processesOf, waitFor, within, type Started } from "./harness/processes";

// The hand-over socket lives in the abstract namespace under this prefix.
const HAND_OVER_PREFIX = "@eu.talvoris.app/";
const LISTENING = "00010000"; // __SO_ACCEPTCON in /proc/net/unix

/** True once `pid` holds a listening hand-over socket: from then on the order of starts is settled. */
async function listensForHandOver(pid: number): Promise<boolean> {
  const listening = new Set<string>();
  for (const line of (await readFile("/proc/net/unix", "utf8")).split("\n").slice(1)) {
    const [, , , flags, , , inode, name] = line.trim().split(/\s+/);
    if (flags === LISTENING && name?.startsWith(HAND_OVER_PREFIX) && inode !== undefined) listening.add(inode);
  }
  for (const fd of await readdir(`/proc/${pid}/fd`)) {
    const target = await readlink(`/proc/${pid}/fd/${fd}`).catch(() => "");
    const socket = /^socket:\[(\d+)\]$/.exec(target);
    if (socket?.[1] !== undefined && listening.has(socket[1])) return true;
  }
  return false;
}

describe("two starts in quick succession", () => {
  it("ends the second start with status 0 and keeps the first running", async () => {
    const environment = await freshEnvironment(inject("display"));
    const start = async (name: string): Promise<Started> => {
      const program = await launch(name, programBinary, [], { env: environment.variables });
      deferCleanup(() => program.stop());
      return program;
    };

    const first = await start("first start");
    // Without this wait the second process could win the race to the socket
    // and the two would swap roles; the hand-over itself is what is tested.
    await waitFor("the first start to listen for hand-overs", async () => {
      if (first.hasExited) throw new Error(`the first start ended:\n${first.recentOutput}`);
      return (await listensForHandOver(first.pid)) ? true : undefined;
    });
    const second = await start("second start");

    const handedOver = await within("the second start to end", second.exit);
    expect(handedOver, second.recentOutput).toEqual({ code: 0, signal: null });
    expect(first.hasExited, first.recentOutput).toBe(false);
    expect(await processesOf(programBinary, environment.marker)).toEqual([first.pid]);
    expect(await listensForHandOver(first.pid)).toBe(true);

    expect(await first.stop()).toEqual({ code: null, signal: "SIGTERM" });
  });
});
