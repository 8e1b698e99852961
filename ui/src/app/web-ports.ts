// The controller's ports in the program's web view.
import { invoke } from "../core/invoke";
import type { ControllerPorts, LookStore } from "./ports";
import { coreFileStore } from "../practice/files/file-store";
import { fileUpkeep, programUpkeep } from "./upkeep";

const LOOK_KEY = "talvoris.ui";
const RESTORE_KEY = "talvoris.restore";

/** A text kept in the page's local storage; without storage it reads empty. */
function storedText(key: string): LookStore {
  return {
    read: () => {
      try {
        return localStorage.getItem(key) ?? "";
      } catch {
        return "";
      }
    },
    write: (json) => {
      try {
        if (json === "") localStorage.removeItem(key);
        else localStorage.setItem(key, json);
      } catch {
        // Without storage the first screens of the next start take the default look, and an interrupted restore is not offered again.
      }
    },
  };
}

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
    lookStore: storedText(LOOK_KEY),
    restoreMarker: storedText(RESTORE_KEY),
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
