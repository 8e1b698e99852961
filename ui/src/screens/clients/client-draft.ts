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

/** The input of a saved form; what the form does not show is kept from the stored client. */
export function clientInput(draft: ClientDraft, stored: ClientRow | null): ClientInput {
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
    partner_id: stored?.partner_id ?? null,
    reminder_lang: stored?.reminder_lang ?? "sk",
    sms_reminders: stored?.sms_reminders === 1,
    school_id: stored?.school_id ?? null,
    class_name: stored?.class_name ?? "",
    area: stored?.area ?? "",
    guardians: draft.guardians,
  };
}
