// Practice facts for navigation tests, built from settings as the controller builds them.
import { factsOf, type PracticeFacts } from "../../src/app/practice-facts";
import { SETTINGS_DEFAULTS, type Settings } from "../../src/practice/settings/defaults";

export function factsWith(changes: Partial<Settings> = {}, features: Record<string, boolean> = {}): PracticeFacts {
  return factsOf({ ...SETTINGS_DEFAULTS, ...changes, features: JSON.stringify(features) });
}

export const PRIVATE = factsWith({ mode: "private" });
export const SCHOOL = factsWith({ mode: "school" });
export const CENTRE = factsWith({ mode: "cpp" });
