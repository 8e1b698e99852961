// The practice's care settings (setting `care`, JSON): long absence, session
// limits, text shortcuts, recording days, the optional parts under a note and
// a few remembered marks. A value out of its range falls back to its default.
import { isRecord } from "../data-document/document-values";

export interface Shortcut {
  readonly abbr: string;
  readonly text: string;
}

export interface Extra {
  readonly id: string;
  readonly label: string;
}

export interface CompanyLookup {
  readonly source: string;
  readonly at: string;
  readonly state: "found" | "not-found" | "error";
  readonly ico: string;
}

export interface CareSettings {
  readonly absent_days: number;
  readonly load_day: number;
  readonly load_week: number;
  readonly shortcuts: readonly Shortcut[];
  readonly recording_days: number;
  readonly extras: readonly Extra[];
  readonly templates_use: Readonly<Record<string, boolean>>;
  readonly templates_seeded: boolean;
  readonly wizard: "done" | "";
  readonly ticks: Readonly<Record<string, string>>;
  readonly rpo: CompanyLookup | null;
}

export const DEFAULT_SHORTCUTS: readonly Shortcut[] = [
  { abbr: ";dz", text: "Domáca úloha: " },
  { abbr: ";ds", text: "Dohodli sme sa, že " },
  { abbr: ";pk", text: "Klient/ka prišiel/a načas, spolupracoval/a." },
];

export const DEFAULT_EXTRAS: readonly Extra[] = [
  { id: "x-homework", label: "Domáca úloha" },
  { id: "x-self", label: "Poznámka pre seba (je súčasťou zápisu)" },
  { id: "x-next", label: "Na budúce sedenie" },
];

export const CARE_DEFAULTS: CareSettings = {
  absent_days: 60,
  load_day: 0,
  load_week: 0,
  shortcuts: DEFAULT_SHORTCUTS,
  recording_days: 30,
  extras: DEFAULT_EXTRAS,
  templates_use: {},
  templates_seeded: false,
  wizard: "",
  ticks: {},
  rpo: null,
};

const OUTLINE_ID = /^[a-z0-9-]{1,40}$/;
const TICK_KEY = /^[a-z.]{1,40}$/;
const LOOKUP_STATES = new Set(["found", "not-found", "error"]);


function whole(value: unknown, low: number, high: number, fallback: number): number {
  return typeof value === "number" && Number.isInteger(value) && value >= low && value <= high ? value : fallback;
}

function shortcutsOf(value: unknown): readonly Shortcut[] {
  if (!Array.isArray(value)) return DEFAULT_SHORTCUTS;
  return value.filter(
    (entry): entry is Shortcut => isRecord(entry) && typeof entry.abbr === "string" && entry.abbr.trim() !== "" && typeof entry.text === "string" && entry.text.trim() !== "",
  ).map(({ abbr, text }) => ({ abbr, text }));
}

function extrasOf(value: unknown): readonly Extra[] {
  if (!Array.isArray(value)) return DEFAULT_EXTRAS;
  return value
    .filter((entry): entry is Extra => isRecord(entry) && typeof entry.id === "string" && entry.id.startsWith("x-") && typeof entry.label === "string")
    .map(({ id, label }) => ({ id, label }));
}

function mapOf<T>(value: unknown, key: RegExp, keep: (entry: unknown) => entry is T): Record<string, T> {
  if (!isRecord(value)) return {};
  return Object.fromEntries(Object.entries(value).filter(([name, entry]) => key.test(name) && keep(entry))) as Record<string, T>;
}

function lookupOf(value: unknown): CompanyLookup | null {
  if (!isRecord(value) || !LOOKUP_STATES.has(value.state as string)) return null;
  const text = (name: string) => (typeof value[name] === "string" ? (value[name] as string) : "");
  return { source: text("source"), at: text("at"), state: value.state as CompanyLookup["state"], ico: text("ico") };
}

/** The stored object as it is, unknown members included; an unreadable value reads as empty. */
export function storedCare(stored: string): Record<string, unknown> {
  try {
    const value: unknown = JSON.parse(stored || "{}");
    return isRecord(value) ? value : {};
  } catch {
    // The next change replaces the unreadable value as a whole.
    return {};
  }
}

/** The stored text read with every invalid value at its default. */
export function parseCareSettings(stored: string): CareSettings {
  const raw = storedCare(stored);
  return {
    absent_days: whole(raw.absent_days, 0, 3650, CARE_DEFAULTS.absent_days),
    load_day: whole(raw.load_day, 0, 30, CARE_DEFAULTS.load_day),
    load_week: whole(raw.load_week, 0, 150, CARE_DEFAULTS.load_week),
    shortcuts: shortcutsOf(raw.shortcuts),
    recording_days: whole(raw.recording_days, 1, 365, CARE_DEFAULTS.recording_days),
    extras: extrasOf(raw.extras),
    templates_use: mapOf(raw.templates_use, OUTLINE_ID, (entry): entry is boolean => typeof entry === "boolean"),
    templates_seeded: raw.templates_seeded === true,
    wizard: raw.wizard === "done" ? "done" : "",
    ticks: mapOf(raw.ticks, TICK_KEY, (entry): entry is string => typeof entry === "string"),
    rpo: lookupOf(raw.rpo),
  };
}

/** The shortcuts in force: the practice's, or the defaults while its list is empty. */
export function shortcutsInForce(settings: CareSettings): readonly Shortcut[] {
  return settings.shortcuts.length === 0 ? DEFAULT_SHORTCUTS : settings.shortcuts;
}
