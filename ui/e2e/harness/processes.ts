// Every process the suite starts runs in a process group of its own, so that
// stopping it also ends whatever it started (the driver's program, the
// program's web processes, a private session bus, flock's command).
import { spawn, type ChildProcess } from "node:child_process";
import { readdir, readFile, readlink } from "node:fs/promises";

export interface ExitStatus {
  readonly code: number | null;
  readonly signal: NodeJS.Signals | null;
}

const OUTPUT_KEPT = 64 * 1024;
const STOP_GRACE_MS = 5000;

const running = new Set<Started>();

// A worker that dies between tests must not leave a program behind on the display.
process.on("exit", () => {
  for (const started of running) started.killGroup("SIGKILL");
});

export class Started {
  readonly exit: Promise<ExitStatus>;
  private output = "";

  constructor(
    readonly name: string,
    readonly child: ChildProcess,
  ) {
    const keep = (chunk: Buffer) => {
      this.output = (this.output + chunk.toString("utf8")).slice(-OUTPUT_KEPT);
    };
    child.stdout?.on("data", keep);
    child.stderr?.on("data", keep);
    this.exit = new Promise((resolve) => {
      child.once("exit", (code, signal) => {
        running.delete(this);
        resolve({ code, signal });
      });
    });
    running.add(this);
  }

  get pid(): number {
    if (this.child.pid === undefined) throw new Error(`${this.name} has no process id`);
    return this.child.pid;
  }

  get hasExited(): boolean {
    return this.child.exitCode !== null || this.child.signalCode !== null;
  }

  /** The last lines the process wrote, for failure messages. */
  get recentOutput(): string {
    return this.output;
  }

  killGroup(signal: NodeJS.Signals): void {
    try {
      process.kill(-this.pid, signal);
    } catch {
      // The whole group is gone already.
    }
  }

  /** Ends the process and its group: politely first, then for certain. */
  async stop(): Promise<ExitStatus> {
    this.killGroup("SIGTERM");
    const status = await Promise.race([this.exit, delay(STOP_GRACE_MS).then(() => null)]);
    // Members of the group may outlive its leader; SIGKILL reaches them too.
    this.killGroup("SIGKILL");
    return status ?? this.exit;
  }
}

export interface LaunchOptions {
  readonly env: Readonly<Record<string, string>>;
  readonly extraFds?: number;
  /** Written to the process's standard input, which is then closed. */
  readonly input?: string;
}

/** Starts `command` in a new process group; resolves once it runs. */
export async function launch(name: string, command: string, args: readonly string[], options: LaunchOptions): Promise<Started> {
  const extra = Array.from({ length: options.extraFds ?? 0 }, () => "pipe" as const);
  const child = spawn(command, [...args], {
    env: { ...options.env },
    detached: true,
    stdio: [options.input === undefined ? "ignore" : "pipe", "pipe", "pipe", ...extra],
  });
  if (options.input !== undefined) child.stdin?.end(options.input);
  await new Promise<void>((resolve, reject) => {
    child.once("spawn", resolve);
    child.once("error", (cause) => reject(new Error(`${name} (${command}) could not be started`, { cause })));
  });
  return new Started(name, child);
}

export function delay(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** Polls `probe` until it returns a value other than undefined; fails with `what` after `timeoutMs`. */
export async function waitFor<T>(what: string, probe: () => Promise<T | undefined>, timeoutMs = 30_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`gave up waiting for ${what} after ${timeoutMs} ms`);
    await delay(50);
  }
}

/** `promise`'s value, or a failure naming `what` once `timeoutMs` has passed. */
export async function within<T>(what: string, promise: Promise<T>, timeoutMs = 30_000): Promise<T> {
  let timer: NodeJS.Timeout | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`gave up waiting for ${what} after ${timeoutMs} ms`)), timeoutMs);
  });
  try {
    return await Promise.race([promise, expired]);
  } finally {
    clearTimeout(timer);
  }
}

/** Live processes running `executable` whose environment holds `variable` (e.g. one test's XDG_DATA_HOME=…). */
export async function processesOf(executable: string, variable: string): Promise<number[]> {
  const found: number[] = [];
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      // A zombie has no readable exe link, so it does not count as running;
      // a program whose file was rebuilt meanwhile still counts.
      const running = await readlink(`/proc/${entry}/exe`);
      if (running !== executable && running !== `${executable} (deleted)`) continue;
      const environment = (await readFile(`/proc/${entry}/environ`, "utf8")).split("\0");
      if (environment.includes(variable)) found.push(Number(entry));
    } catch {
      // Ended while we looked, or not ours to read.
    }
  }
  return found;
}
