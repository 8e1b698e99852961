// The settings table read as a typed record and written key by key.
import { transaction, type Connection } from "../connection";
import { isSettingKey, SETTINGS_DEFAULTS, type SettingKey, type Settings, type SettingsChanges } from "./defaults";

const UPSERT = "INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

/** The defaults, overlaid with the stored values of listed keys, each read by the type of its default. */
export async function readSettings(db: Connection): Promise<Settings> {
  const rows = await db.all<{ key: string; value: string }>("SELECT key, value FROM settings");
  const settings: Record<string, string | number | boolean> = { ...SETTINGS_DEFAULTS };
  for (const { key, value } of rows) {
    if (isSettingKey(key)) settings[key] = fromText(SETTINGS_DEFAULTS[key], value);
  }
  return settings as Settings;
}

function fromText(fallback: string | number | boolean, text: string): string | number | boolean {
  if (typeof fallback === "boolean") return text === "1";
  if (typeof fallback !== "number") return text;
  // A value that is no number at all would poison every sum and comparison made with it.
  const number = Number(text);
  return Number.isFinite(number) ? number : fallback;
}

/** Upserts each listed key that has a value, in one transaction; other keys are ignored. */
export async function storeSettings(db: Connection, changes: SettingsChanges): Promise<void> {
  const entries = Object.entries(changes).filter(
    (entry): entry is [SettingKey, string | number | boolean] => isSettingKey(entry[0]) && entry[1] !== undefined,
  );
  if (entries.length === 0) return;
  await transaction(db, async (tx) => {
    for (const [key, value] of entries) await tx.run(UPSERT, [key, toText(key, value)]);
  });
}

function toText(key: SettingKey, value: string | number | boolean): string {
  if (typeof value === "boolean") return value ? "1" : "0";
  if (key === "ico") return String(value).replace(/\s+/g, "");
  return String(value);
}
