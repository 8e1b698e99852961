// The client card form's fields as texts, and the client input they give.
import type { ClientInput } from "../../practice/clients/client-input";
import type { ClientRow } from "../../practice/clients/client-row";
import { displayPhone } from "../../practice/clients/contact";
import type { GuardianRow } from "../../practice/clients/guardians";

export interface GuardianDraft {
  /** Empty for a guardian not stored yet. */
  id: string;
  title_before: string;
  first_name: string;
  last_name: string;
  title_after: string;
  relation: string;
  phone: string;
  email: string;
  reminders: boolean;
  conflict: boolean;
  conflict_note: string;
}

export interface ClientDraft {
  title_before: string;
  first_name: string;
  last_name: string;
  title_after: string;
  birth_date: string;
  phone: string;
  email: string;
  address: string;
  informed_on: string;
  reminders: boolean;
  sms_reminders: boolean;
  reminder_lang: "sk" | "en";
  /** Empty: no partner. */
  partner_id: string;
  /** School modes: empty for no school. */
  school_id: string;
  class_name: string;
  area: string;
  guardians: GuardianDraft[];
}

export function emptyGuardian(): GuardianDraft {
  return { id: "", title_before: "", first_name: "", last_name: "", title_after: "", relation: "", phone: "", email: "", reminders: false, conflict: false, conflict_note: "" };
}

export function clientDraft(client: ClientRow | null, guardians: readonly GuardianRow[]): ClientDraft {
  return {
    title_before: client?.title_before ?? "",
    first_name: client?.first_name ?? "",
    last_name: client?.last_name ?? "",
    title_after: client?.title_after ?? "",
    birth_date: client?.birth_date ?? "",
    phone: displayPhone(client?.phone ?? null),
    email: client?.email ?? "",
    address: client?.address ?? "",
    informed_on: client?.informed_on ?? "",
    reminders: client?.reminders === 1,
    sms_reminders: client?.sms_reminders === 1,
    reminder_lang: client?.reminder_lang === "en" ? "en" : "sk",
    partner_id: client?.partner_id ?? "",
    school_id: client?.school_id ?? "",
    class_name: client?.class_name ?? "",
    area: client?.area ?? "",
    guardians: guardians.map((guardian) => ({
      id: guardian.id,
      title_before: guardian.title_before,
      first_name: guardian.first_name,
      last_name: guardian.last_name,
      title_after: guardian.title_after,
      relation: guardian.relation,
      phone: displayPhone(guardian.phone),
      email: guardian.email ?? "",
      reminders: guardian.reminders === 1,
      conflict: guardian.conflict === 1,
      conflict_note: guardian.conflict_note,
    })),
  };
}

/** The input of a saved form. */
export function clientInput(draft: ClientDraft): ClientInput {
  return {
    title_before: draft.title_before,
    first_name: draft.first_name,
    last_name: draft.last_name,
    title_after: draft.title_after,
    birth_date: draft.birth_date,
    phone: draft.phone,
    email: draft.email,
    address: draft.address,
    informed_on: draft.informed_on,
    reminders: draft.reminders,
    partner_id: draft.partner_id === "" ? null : draft.partner_id,
    reminder_lang: draft.reminder_lang,
    sms_reminders: draft.sms_reminders,
    school_id: draft.school_id === "" ? null : draft.school_id,
    class_name: draft.class_name,
    area: draft.area,
    guardians: draft.guardians,
  };
}

/** The problem areas of a pupil as the form offers them; empty is none. */
export const AREA_CHOICES: readonly { readonly value: string; readonly label: string }[] = [
  { value: "", label: "Neuvedená oblasť" },
  { value: "learning", label: "Učenie a poruchy učenia" },
  { value: "behaviour", label: "Správanie" },
  { value: "emotions", label: "Emócie a prežívanie" },
  { value: "relations", label: "Vzťahy so spolužiakmi, šikanovanie" },
  { value: "family", label: "Rodina" },
  { value: "career", label: "Profesijná orientácia" },
  { value: "other", label: "Iné" },
];
