// The settings record in the practice data document. What belongs to this
// computer or to the old vault stays out of a restore: keys wrapped or sealed
// by the old vault cannot be opened by the new one, an inspection or a leave
// is not carried to another practice, and the online session is not handed on.
import type { DataSection } from "../data-document/section";
import { isRow } from "../data-document/rows";
import { isSettingKey, type SettingKey, type SettingsChanges } from "./defaults";
import { readSettings, storeSettings } from "./store";

const MODES: readonly string[] = ["private", "school", "cpp"];

/** The practice's own keys: the inbox's, and the centre key with the share key pair, sealed under the practice key. */
export const PRACTICE_KEY_SETTINGS: readonly SettingKey[] = [
  "inbox_pub",
  "inbox_key_wrapped",
  "inbox_priv_sealed",
  "center_key_local",
  "center_own_key",
  "center_key_pub",
  "center_key_sealed",
];

const NOT_RESTORED: ReadonlySet<SettingKey> = new Set<SettingKey>([
  ...PRACTICE_KEY_SETTINGS,
  "inspection",
  "handover_at",
  "leave_at",
  "online_token",
  "camera_link",
  // Adopted only when it names a mode
  "mode",
]);

export const settingsSection: DataSection = {
  name: "settings",
  async exportData({ practice }) {
    return { settings: { ...(await readSettings(practice.db)), online_token: "" } };
  },
  async importData({ practice, tx, document }) {
    const stored = document["settings"];
    if (!isRow(stored)) return;
    const changes: Record<string, string | number | boolean> = {};
    for (const [key, value] of Object.entries(stored)) {
      if (!isSettingKey(key) || NOT_RESTORED.has(key)) continue;
      if (typeof value === "string" || typeof value === "number" || typeof value === "boolean") changes[key] = value;
    }
    if (typeof stored["mode"] === "string" && MODES.includes(stored["mode"])) changes["mode"] = stored["mode"];
    await storeSettings(tx, changes as SettingsChanges);
    // The sections after this one read the mode and the roles.
    await practice.reload(tx);
  },
};
