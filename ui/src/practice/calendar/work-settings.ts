// The practice's working week, the times kept for new clients, the break
// around sessions and the workplaces, read from the settings and checked
// before they are stored.
import { FieldError } from "../errors";
import type { Settings } from "../settings/defaults";
import { minuteOfDay } from "./wall-time";

export const workSettingsTexts = {
  hours: "Pracovný čas zadajte ako od – do (napr. 8:00 – 16:00).",
  reserved: "Vyhradený čas zadajte ako od – do.",
  breakMinutes: "Prestávku zadajte od 0 do 120 minút.",
  workplaceName: "Každé pracovisko potrebuje názov.",
  workplaceMap: "Odkaz na mapu musí začínať https://",
};

export interface Window {
  readonly from: string;
  readonly to: string;
}

/** Monday first; null for a day off. */
export type WorkWeek = readonly (Window | null)[];

export interface ReservedWindow extends Window {
  /** Monday 0 … Sunday 6. */
  readonly day: number;
}

export type Access = "yes" | "no" | "partly" | "";

export interface Workplace {
  readonly id: string;
  readonly name: string;
  readonly address: string;
  readonly access: Access;
  readonly note: string;
  readonly map: string;
}

export interface WorkSettings {
  readonly hours: WorkWeek;
  readonly reserved: readonly ReservedWindow[];
  readonly breakMinutes: number;
  readonly workplaces: readonly Workplace[];
}

const OFFICE: Window = { from: "08:00", to: "15:00" };
export const DEFAULT_WEEK: WorkWeek = [OFFICE, OFFICE, OFFICE, OFFICE, OFFICE, null, null];

const TIME = /^([01]?\d|2[0-3]):([0-5]\d)$/;

/** "8:00" → "08:00"; null when it is not a time. */
export function clockTime(text: string): string | null {
  const match = TIME.exec(text.trim());
  return match === null ? null : `${match[1]!.padStart(2, "0")}:${match[2]}`;
}

function windowOf(value: unknown): Window | null {
  if (typeof value !== "object" || value === null) return null;
  const { from, to } = value as Record<string, unknown>;
  const start = typeof from === "string" ? clockTime(from) : null;
  const end = typeof to === "string" ? clockTime(to) : null;
  return start !== null && end !== null && minuteOfDay(start) < minuteOfDay(end) ? { from: start, to: end } : null;
}

function parsed(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

/** The stored week; missing or invalid means Monday to Friday, 8:00 to 15:00. */
export function workWeekOf(stored: string): WorkWeek {
  const value = parsed(stored);
  if (!Array.isArray(value) || value.length !== 7) return DEFAULT_WEEK;
  const week = value.map((day) => (day === null ? null : windowOf(day)));
  return week.some((day, index) => day === null && value[index] !== null) ? DEFAULT_WEEK : week;
}

export function reservedOf(stored: string): ReservedWindow[] {
  const value = parsed(stored);
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry) => {
    const window = windowOf(entry);
    const day = (entry as { day?: unknown } | null)?.day;
    return window !== null && Number.isInteger(day) && (day as number) >= 0 && (day as number) <= 6 ? [{ day: day as number, ...window }] : [];
  });
}

export function workplacesOf(stored: string): Workplace[] {
  const value = parsed(stored);
  if (!Array.isArray(value)) return [];
  const text = (field: unknown) => (typeof field === "string" ? field : "");
  return value
    .filter((entry): entry is Record<string, unknown> => typeof entry === "object" && entry !== null)
    .map((entry) => ({
      id: text(entry["id"]),
      name: text(entry["name"]),
      address: text(entry["address"]),
      access: (["yes", "no", "partly"].includes(text(entry["access"])) ? text(entry["access"]) : "") as Access,
      note: text(entry["note"]),
      map: text(entry["map"]),
    }));
}

export function workSettingsOf(settings: Readonly<Settings>): WorkSettings {
  return {
    hours: workWeekOf(settings.work_hours),
    reserved: reservedOf(settings.reserved_new),
    breakMinutes: Number.isInteger(settings.break_minutes) ? Math.min(Math.max(settings.break_minutes, 0), 120) : 10,
    workplaces: workplacesOf(settings.workplaces),
  };
}

/** What the settings pane hands over: times as typed. */
export interface WorkSettingsInput {
  readonly hours: readonly ({ readonly from: string; readonly to: string } | null)[];
  readonly reserved: readonly { readonly day: number; readonly from: string; readonly to: string }[];
  readonly breakMinutes: number;
  readonly workplaces: readonly Workplace[];
}

const typedWindow = (window: { readonly from: string; readonly to: string }) =>
  windowOf({ from: window.from, to: window.to });

/** The settings to store, or a field error for the first fault. */
export function checkWorkSettings(input: WorkSettingsInput): Pick<Settings, "work_hours" | "reserved_new" | "break_minutes" | "workplaces"> {
  const hours = input.hours.map((day) => {
    if (day === null) return null;
    const window = typedWindow(day);
    if (window === null) throw new FieldError("work_hours", workSettingsTexts.hours);
    return window;
  });
  if (hours.length !== 7) throw new FieldError("work_hours", workSettingsTexts.hours);
  const reserved = input.reserved.map((entry) => {
    const window = typedWindow(entry);
    if (window === null || !Number.isInteger(entry.day) || entry.day < 0 || entry.day > 6) {
      throw new FieldError("reserved_new", workSettingsTexts.reserved);
    }
    return { day: entry.day, ...window };
  });
  if (!Number.isInteger(input.breakMinutes) || input.breakMinutes < 0 || input.breakMinutes > 120) {
    throw new FieldError("break_minutes", workSettingsTexts.breakMinutes);
  }
  const workplaces = input.workplaces.map((place) => {
    if (place.name.trim() === "") throw new FieldError("workplaces", workSettingsTexts.workplaceName);
    const map = place.map.trim();
    if (map !== "" && !/^https:\/\//i.test(map)) throw new FieldError("workplaces", workSettingsTexts.workplaceMap);
    return {
      id: place.id,
      name: place.name.trim().slice(0, 60),
      address: place.address.trim().slice(0, 160),
      access: place.access,
      note: place.note.trim().slice(0, 200),
      map: map.slice(0, 300),
    };
  });
  return {
    work_hours: JSON.stringify(hours),
    reserved_new: JSON.stringify(reserved),
    break_minutes: input.breakMinutes,
    workplaces: JSON.stringify(workplaces),
  };
}
