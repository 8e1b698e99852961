// The controller's ports in the program's web view.
import { invoke } from "../core/invoke";
import type { ControllerPorts } from "./ports";
import { coreFileStore } from "../practice/files/file-store";
import { fileUpkeep, programUpkeep } from "./upkeep";

const LOOK_KEY = "talvoris.ui";

export function webPorts(): ControllerPorts {
  // The shell injects the bridge's key before any script runs; a page without it is not in the program.
  const inProgram = globalThis.__talvoris !== undefined;
  return {
    call: inProgram ? (name, args) => invoke(name, args) : null,
    // Read through Date.now, the one clock the whole page shares.
    clock: { now: () => new Date(Date.now()) },
    every: (ms, run) => {
      setInterval(run, ms);
    },
    lookStore: {
      read: () => {
        try {
          return localStorage.getItem(LOOK_KEY) ?? "";
        } catch {
          return "";
        }
      },
      write: (json) => {
        try {
          localStorage.setItem(LOOK_KEY, json);
        } catch {
          // Without storage the first screens of the next start take the default look.
        }
      },
    },
    upkeep: inProgram ? { ...programUpkeep, unlocked: [...programUpkeep.unlocked, fileUpkeep(coreFileStore(invoke))] } : programUpkeep,
    quickUnlock: inProgram ? { unlock: (pin) => invoke("vault_unlock_hello", { pin }).then(() => undefined) } : null,
    clipboard: {
      writeText: (text) => navigator.clipboard.writeText(text),
      readText: () => navigator.clipboard.readText(),
    },
    later: (ms, task) => {
      setTimeout(task, ms);
    },
  };
}
