// A fresh user for each program start: its own HOME and XDG folders, its
// own session bus and an unlocked keyring on it (the program keeps the
// database key in the Secret Service), so no test sees another's data
// folder, lock, single-instance socket or keys, and nothing is autolaunched
// onto the display and left behind. Everything is removed after the test (or the file, when made
// in beforeAll).
import { spawnSync } from "node:child_process";
import { chmod, mkdir, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { deferCleanup } from "./cleanup";
import { launch, waitFor } from "./processes";

const APP_ID = "eu.talvoris.app";

export interface ProgramEnvironment {
  /** `$XDG_DATA_HOME/eu.talvoris.app`, where the program keeps its data and its lock. */
  readonly dataFolder: string;
  /** The whole environment a program (or the driver that starts it) gets. */
  readonly variables: Readonly<Record<string, string>>;
  /** Marks this environment's processes in /proc/<pid>/environ. */
  readonly marker: string;
}

export async function freshEnvironment(display: string): Promise<ProgramEnvironment> {
  const root = await mkdtemp(path.join(tmpdir(), "talvoris-e2e-"));
  deferCleanup(() => rm(root, { recursive: true, force: true }));
  const folders = {
    HOME: path.join(root, "home"),
    XDG_DATA_HOME: path.join(root, "data"),
    XDG_CACHE_HOME: path.join(root, "cache"),
    XDG_CONFIG_HOME: path.join(root, "config"),
    XDG_RUNTIME_DIR: path.join(root, "runtime"),
  };
  for (const folder of Object.values(folders)) {
    await mkdir(folder, { recursive: true, mode: 0o700 });
    await chmod(folder, 0o700); // the umask may have narrowed mkdir's mode, never widened it
  }
  const busAddress = `unix:path=${path.join(folders.XDG_RUNTIME_DIR, "bus")}`;
  const variables = {
    PATH: process.env["PATH"] ?? "/usr/bin:/bin",
    LANG: "C.UTF-8",
    DISPLAY: display,
    GDK_BACKEND: "x11",
    // GTK's accessibility bridge is of no use here; what the web processes
    // still activate on the session bus ends with the bus.
    NO_AT_BRIDGE: "1",
    DBUS_SESSION_BUS_ADDRESS: busAddress,
    ...folders,
  };
  await startSessionBus(busAddress, variables);
  await startKeyring(variables);
  return {
    dataFolder: path.join(folders.XDG_DATA_HOME, APP_ID),
    variables,
    marker: `XDG_DATA_HOME=${folders.XDG_DATA_HOME}`,
  };
}

async function startSessionBus(address: string, variables: Record<string, string>): Promise<void> {
  const bus = await launch("dbus-daemon", "dbus-daemon", ["--session", "--nofork", "--nosyslog", `--address=${address}`, "--print-address=1"], {
    env: variables,
  });
  deferCleanup(() => bus.stop());
  // The address is printed once the bus accepts connections.
  await waitFor("the session bus", async () => {
    if (bus.hasExited) throw new Error(`dbus-daemon ended:\n${bus.recentOutput}`);
    return bus.recentOutput.includes(address) ? true : undefined;
  });
}

async function startKeyring(variables: Record<string, string>): Promise<void> {
  const keyring = await launch(
    "gnome-keyring-daemon",
    "gnome-keyring-daemon",
    ["--foreground", "--unlock", "--components=secrets"],
    { env: variables, input: "talvoris-e2e" },
  );
  deferCleanup(() => keyring.stop());
  await waitFor("the Secret Service on the session bus", async () => {
    if (keyring.hasExited) throw new Error(`gnome-keyring-daemon ended:\n${keyring.recentOutput}`);
    const probe = spawnSync(
      "dbus-send",
      ["--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"],
      { env: variables, encoding: "utf8" },
    );
    return probe.stdout.includes("boolean true") ? true : undefined;
  });
}
