// Screens reach the one controller through Svelte's context, set by the root component.
import { getContext, setContext } from "svelte";
import type { AppController } from "./controller.svelte";

const KEY = Symbol("controller");

export function provideController(controller: AppController): void {
  setContext(KEY, controller);
}

export function useController(): AppController {
  return getContext<AppController>(KEY);
}
