// Runs the real core as talvoris-host (JSON lines over stdin/stdout) in fresh
// temporary folders, and speaks to it through the same invoke() as the page.
import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdir, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { base64ToBytes, bytesToBase64 } from "../src/core/base64";
import { asEnvelope, invokeThrough, type CallOutcome, type CommandArgs, type RawBody, type Transport } from "../src/core/invoke";

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

export const hostBinary = process.env["TALVORIS_HOST"] ?? path.join(repoRoot, "build/bin/talvoris-host");

/** Host tests are skipped only while the binary is not built and the run does not demand it (CI does). */
export const hostMissing = !existsSync(hostBinary) && !process.env["TALVORIS_REQUIRE_HOST"];

/** The folders the host sees as HOME and XDG_*_HOME. */
export interface HostFolders {
  readonly home: string;
  readonly dataHome: string;
  readonly cacheHome: string;
  readonly configHome: string;
}

export interface HostEvent {
  readonly event: string;
  readonly payload: unknown;
}

export interface StartOptions {
  /** Extra command-line options for the host. */
  readonly args?: readonly string[];
  /** Extra environment, applied last. */
  readonly env?: Readonly<Record<string, string>>;
  /** Folders of another host to share; they are then left in place on close(). */
  readonly folders?: HostFolders;
}

interface Waiter<T> {
  resolve(value: T): void;
  reject(reason: Error): void;
}

const APP_ID = "eu.talvoris.app";

export async function startHost(options: StartOptions = {}): Promise<Host> {
  let ownRoot: string | null = null;
  let folders = options.folders;
  if (folders === undefined) {
    ownRoot = await mkdtemp(path.join(tmpdir(), "talvoris-host-"));
    folders = await makeFolders(ownRoot);
  }
  const child = spawn(hostBinary, [...(options.args ?? [])], {
    env: hostEnvironment(folders, options.env ?? {}),
    stdio: ["pipe", "pipe", "pipe"],
  });
  try {
    await new Promise<void>((resolve, reject) => {
      child.once("spawn", resolve);
      child.once("error", reject);
    });
  } catch (cause) {
    if (ownRoot !== null) await rm(ownRoot, { recursive: true, force: true });
    throw new Error(`talvoris-host could not be started from ${hostBinary}`, { cause });
  }
  return new Host(child, folders, ownRoot);
}

/** Fresh folders that several hosts can share; the caller removes them with `remove()`. */
export async function makeTempFolders(): Promise<HostFolders & { remove(): Promise<void> }> {
  const root = await mkdtemp(path.join(tmpdir(), "talvoris-host-"));
  return { ...(await makeFolders(root)), remove: () => rm(root, { recursive: true, force: true }) };
}

async function makeFolders(root: string): Promise<HostFolders> {
  const folders: HostFolders = {
    home: path.join(root, "home"),
    dataHome: path.join(root, "data"),
    cacheHome: path.join(root, "cache"),
    configHome: path.join(root, "config"),
  };
  for (const folder of Object.values(folders)) await mkdir(folder, { mode: 0o700 });
  return folders;
}

function hostEnvironment(folders: HostFolders, extra: Readonly<Record<string, string>>): NodeJS.ProcessEnv {
  const env: NodeJS.ProcessEnv = {};
  // XDG_DOCUMENTS_DIR and its kin would point the host at the developer's real folders.
  for (const [name, value] of Object.entries(process.env)) {
    if (!/^XDG_\w+_DIR$/.test(name)) env[name] = value;
  }
  return {
    ...env,
    HOME: folders.home,
    XDG_DATA_HOME: folders.dataHome,
    XDG_CACHE_HOME: folders.cacheHome,
    XDG_CONFIG_HOME: folders.configHome,
    ...extra,
  };
}

/** The program's data folder under the given folders. */
export function dataFolder(folders: HostFolders): string {
  return path.join(folders.dataHome, APP_ID);
}

export class Host {
  /** Every event line the host wrote, in order. */
  readonly events: HostEvent[] = [];
  /** A channel for invoke(), e.g. `setTransport(host.transport)` for code that uses the page's invoke(). */
  readonly transport: Transport = { call: (name, args, raw) => this.request(name, args, raw) };

  private nextId = 1;
  private readonly pending = new Map<number, Waiter<CallOutcome>>();
  private readonly rawWaiters: Waiter<Record<string, unknown>>[] = [];
  private readonly eventWaiters = new Set<{ matches(event: HostEvent): boolean; resolve(event: HostEvent): void }>();
  private readonly faults: string[] = [];
  private stderr = "";
  private readonly ended: Promise<number | null>;
  private exited = false;

  constructor(
    private readonly child: ChildProcessWithoutNullStreams,
    readonly folders: HostFolders,
    private readonly ownRoot: string | null,
  ) {
    child.stderr.setEncoding("utf8");
    child.stderr.on("data", (chunk: string) => {
      this.stderr += chunk;
    });
    child.stdin.on("error", (error) => this.faults.push(`stdin: ${error.message}`));
    createInterface({ input: child.stdout, crlfDelay: Infinity }).on("line", (line) => this.onLine(line));
    this.ended = new Promise((resolve) => {
      child.once("close", (code, signal) => {
        this.exited = true;
        const why = new Error(`talvoris-host ended (${signal ?? `exit ${code}`})${this.diagnostics()}`);
        for (const waiter of this.pending.values()) waiter.reject(why);
        this.pending.clear();
        for (const waiter of this.rawWaiters.splice(0)) waiter.reject(why);
        resolve(code);
      });
    });
  }

  /** Calls a command; resolves with its `ok` value or throws the UserError/ProgramError the page would see. */
  invoke<T = unknown>(name: string, args: CommandArgs = {}): Promise<T> {
    return invokeThrough<T>(this.transport, name, args);
  }

  /** Writes one line as it stands and resolves with the next reply that answers no pending call. */
  sendRaw(line: string): Promise<Record<string, unknown>> {
    return new Promise((resolve, reject) => {
      if (this.exited) return reject(new Error(`talvoris-host has ended${this.diagnostics()}`));
      this.rawWaiters.push({ resolve, reject });
      this.child.stdin.write(line + "\n");
    });
  }

  /** The first event of that name (already collected or still to come) that `matches` accepts. */
  waitForEvent(event: string, matches: (payload: unknown) => boolean = () => true): Promise<HostEvent> {
    const accepts = (candidate: HostEvent) => candidate.event === event && matches(candidate.payload);
    const seen = this.events.find(accepts);
    if (seen !== undefined) return Promise.resolve(seen);
    return new Promise((resolve) => this.eventWaiters.add({ matches: accepts, resolve }));
  }

  /** Ends the input, waits for the host to exit and removes its folders; resolves with the exit code. */
  async close(): Promise<number | null> {
    this.child.stdin.end();
    const code = await this.ended;
    if (this.ownRoot !== null) await rm(this.ownRoot, { recursive: true, force: true });
    if (this.faults.length > 0) throw new Error(`talvoris-host broke the protocol:\n${this.faults.join("\n")}`);
    return code;
  }

  /** Kills the process at once, as a power cut would, and waits until it is gone; calls still open fail. */
  async crash(): Promise<void> {
    this.child.kill("SIGKILL");
    await this.ended;
  }

  private request(name: string, args: CommandArgs, raw?: RawBody): Promise<CallOutcome> {
    return new Promise((resolve, reject) => {
      if (this.exited) return reject(new Error(`talvoris-host has ended${this.diagnostics()}`));
      const id = this.nextId++;
      this.pending.set(id, { resolve, reject });
      const body = raw === undefined ? {} : { body_b64: bytesToBase64(raw.bytes), headers: raw.headers };
      this.child.stdin.write(JSON.stringify({ id, cmd: name, args, ...body }) + "\n");
    });
  }

  private onLine(line: string): void {
    let message: unknown;
    try {
      message = JSON.parse(line);
    } catch {
      this.faults.push(`not JSON: ${line}`);
      return;
    }
    if (typeof message !== "object" || message === null || Array.isArray(message)) {
      this.faults.push(`not an object: ${line}`);
      return;
    }
    const fields = message as Record<string, unknown>;
    if (typeof fields["event"] === "string") return this.onEvent({ event: fields["event"], payload: fields["payload"] });
    const waiter = typeof fields["id"] === "number" ? this.pending.get(fields["id"]) : undefined;
    if (waiter !== undefined) {
      this.pending.delete(fields["id"] as number);
      const outcome = outcomeOf(fields);
      if (outcome === null) waiter.reject(new Error(`talvoris-host reply has neither ok nor error: ${line}`));
      else waiter.resolve(outcome);
      return;
    }
    const raw = this.rawWaiters.shift();
    if (raw !== undefined) raw.resolve(fields);
    else this.faults.push(`reply to no request: ${line}`);
  }

  private onEvent(event: HostEvent): void {
    this.events.push(event);
    for (const waiter of this.eventWaiters) {
      if (!waiter.matches(event)) continue;
      this.eventWaiters.delete(waiter);
      waiter.resolve(event);
    }
  }

  private diagnostics(): string {
    const faults = this.faults.length > 0 ? `\nprotocol faults:\n${this.faults.join("\n")}` : "";
    const stderr = this.stderr.trim() === "" ? "" : `\nstderr:\n${this.stderr.slice(-4000)}`;
    return faults + stderr;
  }
}

function outcomeOf(reply: Record<string, unknown>): CallOutcome | null {
  if ("ok" in reply) return { ok: true, value: reply["ok"] };
  if (typeof reply["ok_b64"] === "string") return { ok: true, value: base64ToBytes(reply["ok_b64"]) };
  const error = reply["error"];
  if (typeof error === "string") return { ok: false, code: null, message: error };
  const envelope = asEnvelope(error);
  return envelope === null ? null : { ok: false, ...envelope };
}
