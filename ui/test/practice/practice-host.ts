// A practice database and vault in the real core: talvoris-host with an
// in-memory credential store and a cheap key derivation, a practice created
// in it, and the database and vault that the data layer sees.
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { afterEach } from "vitest";
import { bytesToBase64 } from "../../src/core/base64";
import { coreDatabase, coreVault } from "../../src/practice/core-ports";
import type { Clock, Database, Vault } from "../../src/practice/ports";
import type { Practice } from "../../src/practice/practice";
import type { Owner } from "../../src/practice/sealed";
import { makeTempFolders, startHost, type Host, type HostFolders } from "../host";

export const PASSWORD = "správne heslo 1";

export interface PracticeHost {
  readonly host: Host;
  readonly db: Database;
  readonly vault: Vault;
}

/** A host with a new practice; the caller closes the host. */
export async function startPractice(): Promise<PracticeHost> {
  const host = await startHost({ args: ["--test-credential-store=memory", "--test-kdf=cheap"] });
  const secret = crypto.getRandomValues(new Uint8Array(16));
  await host.invoke("vault_create", { password: PASSWORD, secret: bytesToBase64(secret) });
  secret.fill(0);
  const call = (name: string, args: Record<string, unknown>) => host.invoke(name, args);
  return { host, db: coreDatabase(call), vault: coreVault(call) };
}

/** Starts a host with a new practice for each call; all are closed after each test. */
export function practiceHosts(): () => Promise<PracticeHost> {
  const started: Host[] = [];
  afterEach(async () => {
    await Promise.all(started.splice(0).map((host) => host.close()));
  });
  return async () => {
    const practice = await startPractice();
    started.push(practice.host);
    return practice;
  };
}

export interface PickedHost extends PracticeHost {
  readonly folders: HostFolders;
  /** The picked files, in the order the open dialog answers with them. */
  readonly paths: readonly string[];
}

/**
 * Starts a host with a new practice whose open dialog answers with the given
 * files, written into the home folder first; all are removed after each test.
 */
export function pickedHosts(): (picked: Record<string, Uint8Array>) => Promise<PickedHost> {
  const cleanups: (() => Promise<void>)[] = [];
  afterEach(async () => {
    for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
  });
  return async (picked) => {
    const folders = await makeTempFolders();
    cleanups.push(folders.remove);
    const paths: string[] = [];
    for (const [relative, bytes] of Object.entries(picked)) {
      const file = path.join(folders.home, relative);
      await mkdir(path.dirname(file), { recursive: true });
      await writeFile(file, bytes);
      paths.push(file);
    }
    const host = await startHost({
      folders,
      args: ["--test-credential-store=memory", "--test-kdf=cheap", ...paths.map((file) => `--test-open-dialog=${file}`)],
    });
    cleanups.push(async () => {
      await host.close();
    });
    await host.invoke("vault_create", { password: PASSWORD, secret: bytesToBase64(new Uint8Array(16).fill(7)) });
    const call = (name: string, args: Record<string, unknown>) => host.invoke(name, args);
    return { host, db: coreDatabase(call), vault: coreVault(call), folders, paths };
  };
}

/** A clock that moves only when told to. */
export class SettableClock implements Clock {
  private current: Date;

  constructor(start: Date) {
    this.current = new Date(start);
  }

  now(): Date {
    return new Date(this.current);
  }

  set(moment: Date): void {
    this.current = new Date(moment);
  }

  advanceMinutes(minutes: number): void {
    this.current = new Date(this.current.getTime() + minutes * 60_000);
  }
}

/** A client row with a new key of its own, as the owner of sealed values. */
export async function addClient(practice: Practice, id: string): Promise<Owner> {
  await practice.db.run(
    "INSERT INTO clients (id, first_name, last_name, created_at, key_wrapped) VALUES (?, 'Jana', 'Nová', ?, ?)",
    [id, practice.stamp(), await practice.vault.newClientKey(id)],
  );
  return { table: "clients", id };
}
