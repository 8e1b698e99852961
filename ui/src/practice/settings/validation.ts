// The checks of settings the user edits. Each failure names the key.
import { FieldError, readOnlyError } from "../errors";
import { isDate } from "../local-time";
import { canonicalRoles, type Mode } from "../professions";
import { isSettingKey, type SettingKey, type SettingsChanges } from "./defaults";

export const settingTexts = {
  chamberFeeDue: "Splatnosť zadajte ako deň a mesiac.",
  date: "Dátum nie je platný.",
  amount: "Suma nie je platná.",
  creditTarget: "Cieľ kreditov zadajte od 0 do 1000.",
  cancelHours: "Lehotu na zrušenie zadajte od 0 do 168 hodín.",
  remindDays: "Pripomenutie nastavte od 1 až 365 dní vopred.",
  coachRetention: "Lehota uchovávania 0 až 50 rokov (0 = bez lehoty).",
  schoolRetention: "Lehota uchovávania 10 až 50 rokov (podľa registratúrneho plánu).",
  disciplines: "Vyberte aspoň jednu profesiu, ktorú v kartotéke robíte.",
  ico: "IČO má 8 číslic.",
  lockMinutes: "Zamknutie nastavte od 1 až 60 minút.",
};

// What the program itself records while an inspection runs; the user's own settings wait.
export const WRITABLE_DURING_INSPECTION: ReadonlySet<SettingKey> = new Set<SettingKey>([
  "inspection",
  "handover_at",
  "leave_at",
  "last_backup",
  "last_unlock",
  "updates_checked",
  "updates_notice",
  "online_token",
  "duties_notified",
  "terms_version",
  "terms_at",
  "terms_sent",
  "password_at",
  "password_later",
]);

const isInteger = (value: unknown, min: number, max: number) =>
  Number.isInteger(value) && (value as number) >= min && (value as number) <= max;
const isNumber = (value: unknown, min: number, max: number) =>
  typeof value === "number" && Number.isFinite(value) && value >= min && value <= max;

/** The checks that apply to every write of settings, the program's own included. */
export function checkBasicSettings(changes: SettingsChanges): void {
  if (changes.ico !== undefined && !/^(\d{8})?$/.test(changes.ico.replace(/\s+/g, ""))) {
    throw new FieldError("ico", settingTexts.ico);
  }
  if (changes.lock_minutes !== undefined && !isNumber(changes.lock_minutes, 1, 60)) {
    throw new FieldError("lock_minutes", settingTexts.lockMinutes);
  }
}

/**
 * Checks settings the user saves and returns them as they are to be stored:
 * `mode` and `inspection` left out (they have operations of their own), the
 * disciplines in the mode's order.
 */
export function checkUserSettings(changes: SettingsChanges, mode: Mode, inspecting: boolean): SettingsChanges {
  const { mode: _mode, inspection: _inspection, ...rest } = changes;
  const given = Object.entries(rest)
    .filter(([key, value]) => isSettingKey(key) && value !== undefined)
    .map(([key]) => key as SettingKey);
  if (inspecting && given.some((key) => !WRITABLE_DURING_INSPECTION.has(key))) throw readOnlyError();

  const fail = (key: SettingKey, message: string) => {
    throw new FieldError(key, message);
  };
  if (rest.chamber_fee_due !== undefined && !isDayOfYear(rest.chamber_fee_due)) fail("chamber_fee_due", settingTexts.chamberFeeDue);
  for (const key of ["insurance_until", "dpa_school_on"] as const) {
    const value = rest[key];
    if (value !== undefined && value !== "" && !isDate(value)) fail(key, settingTexts.date);
  }
  if (rest.chamber_fee_cents !== undefined && !isInteger(rest.chamber_fee_cents, 0, Number.MAX_SAFE_INTEGER)) {
    fail("chamber_fee_cents", settingTexts.amount);
  }
  if (rest.education_target_credits !== undefined && !isNumber(rest.education_target_credits, 0, 1000)) {
    fail("education_target_credits", settingTexts.creditTarget);
  }
  if (rest.cancel_hours !== undefined && !isInteger(rest.cancel_hours, 0, 168)) fail("cancel_hours", settingTexts.cancelHours);
  if (rest.duties_remind_days !== undefined && !isInteger(rest.duties_remind_days, 1, 365)) {
    fail("duties_remind_days", settingTexts.remindDays);
  }
  if (rest.coach_retention_years !== undefined && !isInteger(rest.coach_retention_years, 0, 50)) {
    fail("coach_retention_years", settingTexts.coachRetention);
  }
  if (rest.school_retention_years !== undefined && !isInteger(rest.school_retention_years, 10, 50)) {
    fail("school_retention_years", settingTexts.schoolRetention);
  }
  checkBasicSettings(rest);
  if (rest.disciplines === undefined) return rest;
  const roles = canonicalRoles(mode, rest.disciplines);
  if (roles.length === 0) fail("disciplines", settingTexts.disciplines);
  return { ...rest, disciplines: roles.join(",") };
}

// "MM-DD" of a day that exists every year, so 29 February is not one.
function isDayOfYear(text: string): boolean {
  return /^\d{2}-\d{2}$/.test(text) && isDate(`2001-${text}`);
}
