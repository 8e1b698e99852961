// The interface preferences: the setting `ui`, a JSON object. Theme, font,
// contrast and calm are also kept in the web view's storage, so the first
// screens already look as the user chose, before a practice is open. A
// value that is unknown or invalid takes its default.
import { isRememberedName, type Route } from "./routes";

export type Theme = "zapisnik" | "ordinacia" | "vecer";
export type FontScale = 100 | 112 | 125 | 140;
export type CardTab = "notes" | "appointments" | "info";

export interface SortOrder {
  readonly key: string;
  readonly dir: 1 | -1;
}

export interface UiPrefs {
  readonly theme: Theme;
  readonly font: FontScale;
  readonly contrast: boolean;
  readonly calm: boolean;
  readonly mini: boolean;
  readonly route: Route | null;
  readonly pinned: readonly string[];
  readonly recent: readonly string[];
  readonly firstdays: readonly string[];
  readonly tips: readonly string[];
  readonly news: readonly string[];
  readonly sorts: Readonly<Record<string, SortOrder>>;
  readonly split: Readonly<Record<string, number>>;
  readonly cardTab: CardTab;
  readonly quickClosed: boolean;
  readonly lastNoteClosed: boolean;
}

export const THEMES: readonly { readonly id: Theme; readonly label: string }[] = [
  { id: "zapisnik", label: "Zápisník" },
  { id: "ordinacia", label: "Ordinácia" },
  { id: "vecer", label: "Večer" },
];

export const FONT_SCALES: readonly FontScale[] = [100, 112, 125, 140];

export const DEFAULT_PREFS: UiPrefs = {
  theme: "zapisnik",
  font: 100,
  contrast: false,
  calm: false,
  mini: false,
  route: null,
  pinned: [],
  recent: [],
  firstdays: [],
  tips: [],
  news: [],
  sorts: {},
  split: {},
  cardTab: "notes",
  quickClosed: false,
  lastNoteClosed: false,
};

/** The part kept in the web view's storage. */
export type LookPrefs = Pick<UiPrefs, "theme" | "font" | "contrast" | "calm">;

type Fields = Readonly<Record<string, unknown>>;

function objectOf(json: string): Fields {
  try {
    const parsed: unknown = JSON.parse(json);
    return typeof parsed === "object" && parsed !== null && !Array.isArray(parsed) ? (parsed as Fields) : {};
  } catch {
    return {};
  }
}

const oneOf = <T>(value: unknown, allowed: readonly T[], fallback: T): T =>
  allowed.includes(value as T) ? (value as T) : fallback;

const flag = (value: unknown): boolean => value === true;

/** Distinct non-empty texts shorter than 80 characters, at most `limit`. */
function textList(value: unknown, limit: number): string[] {
  if (!Array.isArray(value)) return [];
  const texts = value.filter((entry): entry is string => typeof entry === "string" && entry !== "" && entry.length < 80);
  return [...new Set(texts)].slice(0, limit);
}

function routeOf(value: unknown): Route | null {
  if (typeof value !== "object" || value === null) return null;
  const { name, id } = value as Fields;
  if (name === "client") return typeof id === "string" && id !== "" ? { name: "client", id } : null;
  return typeof name === "string" && isRememberedName(name) ? { name } : null;
}

function sortsOf(value: unknown): Record<string, SortOrder> {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return {};
  const sorts: Record<string, SortOrder> = {};
  for (const [list, order] of Object.entries(value as Fields)) {
    if (Object.keys(sorts).length >= 20) break;
    if (!/^[a-z.-]{1,30}$/.test(list) || typeof order !== "object" || order === null) continue;
    const { key, dir } = order as Fields;
    if (typeof key === "string" && /^[a-z_]{1,30}$/.test(key) && (dir === 1 || dir === -1)) sorts[list] = { key, dir };
  }
  return sorts;
}

function splitOf(value: unknown): Record<string, number> {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return {};
  const widths: Record<string, number> = {};
  for (const [name, width] of Object.entries(value as Fields)) {
    if (Object.keys(widths).length >= 10) break;
    if (!/^\p{L}{1,20}$/u.test(name) || typeof width !== "number" || !Number.isFinite(width)) continue;
    widths[name] = Math.min(900, Math.max(240, width));
  }
  return widths;
}

function lookOf(fields: Fields): LookPrefs {
  return {
    theme: oneOf(fields["theme"], THEMES.map((theme) => theme.id), DEFAULT_PREFS.theme),
    font: oneOf(fields["font"], FONT_SCALES, DEFAULT_PREFS.font),
    contrast: flag(fields["contrast"]),
    calm: flag(fields["calm"]),
  };
}

export function parsePrefs(json: string): UiPrefs {
  const fields = objectOf(json);
  return {
    ...lookOf(fields),
    mini: flag(fields["mini"]),
    route: routeOf(fields["route"]),
    pinned: textList(fields["pinned"], 8),
    recent: textList(fields["recent"], 5),
    firstdays: textList(fields["firstdays"], 20),
    tips: textList(fields["tips"], 60),
    news: textList(fields["news"], 100),
    sorts: sortsOf(fields["sorts"]),
    split: splitOf(fields["split"]),
    cardTab: oneOf(fields["cardTab"], ["notes", "appointments", "info"] as const, DEFAULT_PREFS.cardTab),
    quickClosed: flag(fields["quickClosed"]),
    lastNoteClosed: flag(fields["lastNoteClosed"]),
  };
}

export function parseLook(json: string): LookPrefs {
  return lookOf(objectOf(json));
}

export function lookPart(prefs: UiPrefs): LookPrefs {
  return { theme: prefs.theme, font: prefs.font, contrast: prefs.contrast, calm: prefs.calm };
}
