// A controller on the real core: talvoris-host with an in-memory credential
// store and a cheap key derivation, a settable clock, timers the test ticks
// itself, and a backup step that records its calls.
import { afterEach } from "vitest";
import { AppController } from "../../src/app/controller.svelte";
import type { RestoreTester } from "../../src/app/backup-routine";
import type { QuickUnlock } from "../../src/app/ports";
import { programUpkeep } from "../../src/app/upkeep";
import { SettableClock } from "../practice/practice-host";
import { startHost, type Host, type HostFolders } from "../host";

export const PASSWORD = "správne heslo 1";
export const TEST_ONLY = ["--test-credential-store=memory", "--test-kdf=cheap", "--test-key-credentials"];

export interface ControllerRig {
  readonly host: Host;
  readonly controller: AppController;
  readonly clock: SettableClock;
  /** The stamp of every backup the controller asked for. */
  readonly backups: string[];
  readonly look: { json: string };
  /** The restore-pending marker as the page's local storage would keep it. */
  readonly marker: { json: string };
}

export interface RigOptions {
  readonly folders?: HostFolders;
  /** The program's own backup writer instead of the recording one. */
  readonly realBackup?: boolean;
  /** The restore test the real backup writer runs when it is due. */
  readonly restoreTest?: RestoreTester;
  readonly quickUnlock?: (host: Host) => QuickUnlock;
}

/** Starts a host and a controller on it for each call; all hosts are closed after each test. */
export function controllerRigs(): (options?: RigOptions) => Promise<ControllerRig> {
  const started: Host[] = [];
  afterEach(async () => {
    await Promise.all(started.splice(0).map((host) => host.close()));
  });
  return async (options = {}) => {
    const host = await startHost({ args: TEST_ONLY, ...(options.folders === undefined ? {} : { folders: options.folders }) });
    started.push(host);
    const clock = new SettableClock(new Date(2026, 11, 13, 9, 0));
    const backups: string[] = [];
    const look = { json: "" };
    const marker = { json: "" };
    const controller = new AppController({
      call: (name, args) => host.invoke(name, args),
      clock,
      every: () => undefined,
      lookStore: { read: () => look.json, write: (json) => (look.json = json) },
      restoreMarker: { read: () => marker.json, write: (json) => (marker.json = json) },
      upkeep: options.realBackup === true ? { ...programUpkeep, restoreTest: options.restoreTest ?? null } : {
        ...programUpkeep,
        backup: () => ({
          write: async () => {
            backups.push(controller.stamp());
            return { name: "", contents: "" };
          },
        }),
      },
      quickUnlock: options.quickUnlock?.(host) ?? null,
      clipboard: { writeText: async () => undefined, readText: async () => "" },
      later: () => undefined,
    });
    return { host, controller, clock, backups, look, marker };
  };
}

/** A new practice with 16 fresh recovery bytes; resolves with a copy of them. */
export async function setUp(controller: AppController): Promise<Uint8Array> {
  await controller.start();
  const secret = crypto.getRandomValues(new Uint8Array(16));
  const copy = new Uint8Array(secret);
  await controller.createPractice(PASSWORD, secret);
  secret.fill(0);
  return copy;
}
