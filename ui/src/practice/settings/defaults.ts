// The keys of the settings record and their defaults. The type of a default
// is the type of the key: a stored value is read back by it, and keys not
// listed here are not part of the record.

export const SETTINGS_DEFAULTS = {
  // The practitioner
  title_before: "",
  first_name: "",
  last_name: "",
  title_after: "",
  ico: "",
  address: "",
  licence_no: "",
  profession: "psychológ",
  disciplines: "",
  iban: "",
  profile: "",
  // New appointments
  default_minutes: 50,
  default_price_cents: 5500,
  default_place: "",
  default_kind: "",
  default_workplace: "",
  default_school: "",
  default_subkind: "",
  // The program
  lock_minutes: 10,
  security_log: true,
  last_unlock: "",
  updates_auto: true,
  updates_on_close: true,
  updates_checked: "",
  updates_notice: "",
  features: "",
  cal_view: "week",
  cal_names: "short",
  ui: "",
  last_backup: "",
  // The vault
  password_at: "",
  password_later: 0,
  recovery_confirmed: "",
  trusted_created: "",
  trusted_holders: "",
  trusted_set: "",
  trusted_set_at: "",
  // A compaction of the database was begun and has not finished
  db_compact_pending: false,
  // The mode of the practice
  mode: "",
  demo: false,
  note_template: "law",
  inspection: "",
  handover_at: "",
  leave_at: "",
  terms_version: 0,
  terms_at: "",
  terms_sent: 0,
  // Billing
  invoice_text: "Odborná konzultácia",
  money: "",
  cancel_hours: 24,
  // The calendar
  break_minutes: 10,
  work_hours: "",
  reserved_new: "",
  workplaces: "",
  online_room: "",
  feed_token: "",
  // Care
  care: "",
  // Duties
  chamber_fee_due: "01-31",
  chamber_fee_cents: 0,
  chamber_fee_paid: "",
  insurance_until: "",
  insurance_insurer: "",
  insurance_policy: "",
  education_target_credits: 0,
  duties_tracked: "",
  duties_remind: true,
  duties_remind_days: 30,
  duties_notified: "",
  // Retention
  school_retention_years: 10,
  coach_retention_years: 0,
  dpa_school_on: "",
  // School
  school_rollover: "",
  school_rollover_offered: "",
  // The online service and the centre
  online_api: "https://api.talvoris.sk",
  online_email: "",
  online_token: "",
  online_slug: "",
  online_profile: "",
  online_published: false,
  inbox_pub: "",
  inbox_key_wrapped: "",
  inbox_priv_sealed: "",
  camera_link: "",
  reminders_enabled: false,
  reminder_hours: 24,
  sms_available: false,
  sms_enabled: false,
  my_appts_enabled: false,
  msg_templates: "",
  sender_email: "",
  contract_text: "",
  center_id: 0,
  center_info: "",
  center_seq: 0,
  center_since: "",
  center_label: "initials",
  center_contact: false,
  center_scope: "all",
  center_listed: false,
  center_synced: "",
  center_demo: "",
  center_key_local: "",
  center_own_key: "",
  center_key_pin: "",
  center_key_pub: "",
  center_key_sealed: "",
  center_links: "{}",
  case_links: "{}",
  case_pins: "{}",
  case_news: "[]",
} as const;

type Widened<T> = T extends string ? string : T extends number ? number : T extends boolean ? boolean : never;

export type SettingKey = keyof typeof SETTINGS_DEFAULTS;

export type Settings = { -readonly [K in SettingKey]: Widened<(typeof SETTINGS_DEFAULTS)[K]> };

/** Settings to write; a key left out or undefined keeps its stored value. */
export type SettingsChanges = { [K in SettingKey]?: Settings[K] | undefined };

export function isSettingKey(key: string): key is SettingKey {
  return Object.hasOwn(SETTINGS_DEFAULTS, key);
}
