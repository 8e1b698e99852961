// A client as the clients table stores it, and the order clients are listed in.

export type ClientStatus = "active" | "closed";

export interface ClientRow {
  readonly id: string;
  readonly title_before: string;
  readonly first_name: string;
  readonly last_name: string;
  readonly title_after: string;
  readonly birth_date: string | null;
  readonly phone: string | null;
  readonly email: string | null;
  readonly address: string;
  readonly guardian_name: string;
  readonly guardian_relation: string;
  readonly guardian_phone: string | null;
  readonly guardian_email: string | null;
  readonly partner_id: string | null;
  readonly status: ClientStatus;
  readonly created_at: string;
  readonly closed_at: string | null;
  readonly closing_reason: string;
  readonly last_contact: string | null;
  readonly demo: number;
  readonly reminders: number;
  readonly reminder_lang: string;
  readonly informed_on: string | null;
  readonly sms_reminders: number;
  readonly school_id: string | null;
  readonly class_name: string;
  readonly area: string;
  readonly informed_how: string;
  readonly consent_on: string | null;
  readonly adult_decided_on: string | null;
}

export const CLIENT_COLUMNS =
  "id, title_before, first_name, last_name, title_after, birth_date, phone, email, address, guardian_name, guardian_relation, guardian_phone, guardian_email, partner_id, status, created_at, closed_at, closing_reason, last_contact, demo, reminders, reminder_lang, informed_on, sms_reminders, school_id, class_name, area, informed_how, consent_on, adult_decided_on";

const collator = new Intl.Collator("sk", { sensitivity: "base" });

/** Last name, then first name, with Slovak collation and no regard to case or accents. */
export function byName(a: ClientRow, b: ClientRow): number {
  return collator.compare(a.last_name, b.last_name) || collator.compare(a.first_name, b.first_name);
}
