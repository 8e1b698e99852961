// The practice's own tables as CSV, for the leave package and anyone who
// wants their data in a spreadsheet: clients, appointments and documents.
// Dates stay YYYY-MM-DD, amounts have a decimal comma.
import { statusLabel, type AppointmentRow } from "../../calendar/rows";
import type { ClientRow } from "../../clients/client-row";
import type { GuardianRow } from "../../clients/guardians";
import { displayName } from "../../clients/guardian-input";
import { commaDecimal } from "../../money/amounts";
import type { InvoiceRow } from "../../money/invoice-rows";
import { METHOD_LABELS } from "../../money/texts";
import { capitalised, type Vocabulary } from "../../vocabulary";
import { csvTable } from "../csv";

export interface ClientLine {
  readonly client: ClientRow;
  /** The guardian who acts for the client now; the client's own guardian fields otherwise. */
  readonly guardian: GuardianRow | null;
  /** The last day the documentation is kept; null without a period. */
  readonly retainUntil: string | null;
}

const yesNo = (on: boolean) => (on ? "áno" : "nie");
const day = (stamp: string | null) => (stamp === null ? "" : stamp.slice(0, 10));

export function clientsCsv(lines: readonly ClientLine[], words: Vocabulary): string {
  const noun = capitalised(words.one.nom);
  const header = [
    "ID", "Titul pred", "Meno", "Priezvisko", "Titul za", "Dátum narodenia", "Telefón", "E-mail", "Adresa",
    "Zákonný zástupca", "Vzťah zástupcu", "Telefón zástupcu", "E-mail zástupcu", "Partner (ID)", "Stav", `${noun} od`,
    "Ukončené", "Dôvod ukončenia", `Posledné ${words.session}`, "Uchovávať do", "Pripomienky e-mailom",
  ];
  const active = words.neuter ? "aktívne" : "aktívny";
  const rows = lines.map(({ client, guardian, retainUntil }) => [
    client.id,
    client.title_before,
    client.first_name,
    client.last_name,
    client.title_after,
    client.birth_date,
    client.phone,
    client.email,
    client.address,
    guardian === null ? client.guardian_name : displayName(guardian),
    guardian === null ? client.guardian_relation : guardian.relation,
    guardian === null ? client.guardian_phone : guardian.phone,
    guardian === null ? client.guardian_email : guardian.email,
    client.partner_id,
    client.status === "active" ? active : "ukončená spolupráca",
    day(client.created_at),
    day(client.closed_at),
    client.closing_reason,
    client.last_contact,
    retainUntil,
    yesNo(client.reminders === 1),
  ]);
  return csvTable(header, rows);
}

/** `names` holds the display name of every client an appointment mentions. */
export function appointmentsCsv(appointments: readonly AppointmentRow[], names: ReadonlyMap<string, string>, words: Vocabulary, kindOf: (code: string) => string): string {
  const noun = capitalised(words.one.nom);
  const header = ["ID", `${noun} (ID)`, noun, "Partner", "Dátum", "Čas", "Minúty", "Druh", "Miesto", "Stav", "Cena (€)", "Poznámka"];
  const name = (id: string | null) => (id === null ? "" : (names.get(id) ?? ""));
  const rows = appointments.map((appointment) => [
    appointment.id,
    appointment.client_id,
    name(appointment.client_id),
    name(appointment.partner_id),
    appointment.start.slice(0, 10),
    appointment.start.slice(11, 16),
    appointment.minutes,
    kindOf(appointment.kind),
    appointment.place,
    statusLabel(appointment.status, words.neuter),
    commaDecimal(appointment.price_cents),
    appointment.memo,
  ]);
  return csvTable(header, rows);
}

export function invoicesCsv(invoices: readonly InvoiceRow[]): string {
  const header = ["Číslo dokladu", "Vystavený", "Klient (ID)", "Platiteľ", "Adresa platiteľa", "Opis", "Suma (€)", "Spôsob úhrady", "Uhradené dňa", "Stornované"];
  const rows = invoices.map((invoice) => [
    invoice.number,
    invoice.issued,
    invoice.client_id,
    invoice.payer_name,
    invoice.payer_address,
    invoice.description,
    commaDecimal(invoice.amount_cents),
    METHOD_LABELS[invoice.method],
    invoice.paid_on,
    yesNo(invoice.cancelled === 1),
  ]);
  return csvTable(header, rows);
}
