// The system's save dialog, answered as a person would: the file name
// field takes the whole path, Enter saves. xdotool types into the dialog,
// which belongs to the program and not to the web view WebDriver drives.
import type { ProgramEnvironment } from "./environment";
import { launch, within } from "./processes";

const TITLE = "Uložiť súbor";

async function xdotool(environment: ProgramEnvironment, args: readonly string[]): Promise<string> {
  const run = await launch("xdotool", "xdotool", args, { env: environment.variables });
  const status = await within(`xdotool ${args[0]}`, run.exit);
  if (status.code !== 0) throw new Error(`xdotool ${args.join(" ")} failed: ${run.recentOutput}`);
  return run.recentOutput.trim();
}

export async function saveThroughDialog(environment: ProgramEnvironment, target: string): Promise<void> {
  const found = await xdotool(environment, ["search", "--sync", "--onlyvisible", "--name", TITLE]);
  const window = found.split("\n")[0]!;
  await xdotool(environment, ["windowfocus", "--sync", window]);
  await xdotool(environment, ["key", "--clearmodifiers", "ctrl+a"]);
  await xdotool(environment, ["type", "--delay", "20", target]);
  await xdotool(environment, ["key", "Return"]);
}
