// A client's whole documentation as a PDF, for the leave package: the
// client's data and guardians, every appointment, and every note with its
// corrections, so the practice can hand its records over readable.
import { statusLabel, type AppointmentRow } from "../../calendar/rows";
import type { ClientRow } from "../../clients/client-row";
import { displayName } from "../../clients/guardian-input";
import type { GuardianRow } from "../../clients/guardians";
import { noteDocument, plainText, type NoteDocument } from "../../notes/note-document";
import type { NoteRow, NoteVersion } from "../../notes/note-rows";
import { slovakDate } from "../../records/record-dates";
import type { Vocabulary } from "../../vocabulary";
import { sessionGenitive, writeNoteText } from "./note-pages";
import { PdfWriter, type PdfFonts } from "./pdf-writer";
import { practiceLines, type Practitioner, type Wording } from "./practice-lines";
import { withoutDiacritics } from "../../../core/diacritics";

export const clientPdfTexts = {
  title: (name: string) => `Dokumentácia – ${name}`,
  footer: {
    private: "Dôverné – obsahuje údaje o zdraví (zák. 242/2025 Z. z.)",
    school: "Dôverné – dokumentácia o poskytovaní odbornej starostlivosti",
    coaching: "Dôverné",
  },
  heading: (genitive: string) => `Dokumentácia ${genitive}`,
  data: (genitive: string) => `Údaje ${genitive}`,
  name: "Meno",
  born: "Dátum narodenia",
  address: "Trvalý pobyt",
  phone: "Telefón",
  email: "E-mail",
  guardian: "Zákonný zástupca",
  guardianEnded: (date: string) => `Zákonný zástupca (do ${date})`,
  conflict: "konflikt záujmov",
  partner: "Partner",
  cooperation: "Spolupráca",
  since: (date: string) => `od ${date}`,
  closedOn: (date: string) => `ukončená ${date}`,
  closingReason: "Dôvod ukončenia",
  lastSession: (session: string) => `Posledné ${session}`,
  retainUntil: "Uchovávať do",
  noPeriod: "bez lehoty",
  appointments: (count: number) => `Termíny (${count})`,
  notes: (count: number) => `Záznamy (${count})`,
  finished: "uzavretý",
  unfinished: "nedokončený",
  joint: (sessionGenitive: string) => `spoločný zápis z párového ${sessionGenitive}`,
  changed: (date: string) => `posledná zmena ${date}`,
  emptyNote: "(prázdny záznam)",
  history: (count: number) => `História opráv (${count})`,
  version: (version: number, from: string, to: string, reason: string) =>
    `Znenie ${version} · platilo od ${from} do ${to}${reason === "" ? "" : ` · dôvod opravy: ${reason}`}`,
  made: (date: string) =>
    `Vyhotovené ${date} programom Talvoris (balík na odchod). Dokument obsahuje údaje o zdraví – uchovávajte ho zabezpečene.`,
};

export interface ClientNote {
  readonly row: NoteRow;
  /** The stored text: free text or a note along an outline. */
  readonly text: string;
  readonly versions: readonly NoteVersion[];
}

export interface ClientDocumentation {
  readonly client: ClientRow;
  /** Acting and ended guardians. */
  readonly guardians: readonly GuardianRow[];
  readonly partner: string | null;
  /** The retention end and why; `until` null without a period. */
  readonly retention: { readonly until: string | null; readonly reason: string };
  readonly appointments: readonly AppointmentRow[];
  readonly notes: readonly ClientNote[];
}

export interface ClientPdfInput {
  readonly documentation: ClientDocumentation;
  readonly words: Vocabulary;
  readonly wording: Wording;
  /** The label of an appointment kind, as the practice's mode and roles name it. */
  readonly kindLabel: (code: string) => string;
  readonly practitioner: Practitioner;
  readonly created: Date;
  readonly today: string;
}

export function clientPdf(fonts: PdfFonts, input: ClientPdfInput): Uint8Array {
  const { documentation, words } = input;
  const { client } = documentation;
  const name = displayName(client);
  const pdf = new PdfWriter(fonts, { title: clientPdfTexts.title(name), footer: clientPdfTexts.footer[input.wording], created: input.created });
  writeHead(pdf, clientPdfTexts.heading(words.one.gen), name, input.practitioner);
  writeData(pdf, documentation, words);
  writeAppointments(pdf, documentation.appointments, words, input.kindLabel);
  pdf.heading(clientPdfTexts.notes(documentation.notes.length), 14);
  for (const note of documentation.notes) writeNote(pdf, note, words);
  return writeMade(pdf, input.today).finish();
}

/** The head of a leave-package document: what it documents, whose it is, and the practice. */
export function writeHead(pdf: PdfWriter, heading: string, name: string, practitioner: Practitioner): void {
  pdf.heading(heading, 18).paragraph(name, { size: 18, bold: true, after: 6 });
  for (const line of practiceLines(practitioner)) pdf.paragraph(line, { size: 9, grey: 0.4, after: 0 });
}

/** The closing line of a leave-package document. */
export function writeMade(pdf: PdfWriter, today: string): PdfWriter {
  return pdf.space(18).paragraph(clientPdfTexts.made(slovakDate(today)), { size: 9, grey: 0.35 });
}

/** Last and first name without diacritics, other signs as "-", at most 60, and the end of the id. */
export function clientFileName(client: Pick<ClientRow, "id" | "first_name" | "last_name">): string {
  return packageFileName(`${client.last_name} ${client.first_name}`, "klient", client.id);
}

/** A name for a file in the package: plain letters and digits, "-" for anything else, and the end of the id. */
export function packageFileName(text: string, fallback: string, id: string): string {
  const name = withoutDiacritics(text.trim()).replace(/[^A-Za-z0-9]/g, "-").slice(0, 60) || fallback;
  return `${name}-${id.slice(-6)}.pdf`;
}

function writeData(pdf: PdfWriter, documentation: Omit<ClientDocumentation, "notes">, words: Vocabulary): void {
  pdf.heading(clientPdfTexts.data(words.one.gen), 14);
  for (const fact of clientFacts(documentation, words)) pdf.row(fact.label, fact.value);
}

/** The client's data as label and value, each only when there is something to say. */
export function clientFacts(documentation: Omit<ClientDocumentation, "notes">, words: Vocabulary): { label: string; value: string }[] {
  const { client, retention } = documentation;
  const texts = clientPdfTexts;
  const facts: { label: string; value: string }[] = [{ label: texts.name, value: displayName(client) }];
  const optional: [string, string | null][] = [
    [texts.born, client.birth_date === null ? null : slovakDate(client.birth_date)],
    [texts.address, client.address],
    [texts.phone, client.phone],
    [texts.email, client.email],
  ];
  for (const [label, value] of optional) if (value !== null && value.trim() !== "") facts.push({ label, value });
  for (const guardian of documentation.guardians) {
    const label = guardian.ended_on === null ? texts.guardian : texts.guardianEnded(slovakDate(guardian.ended_on));
    const parts = [displayName(guardian), guardian.relation, guardian.phone ?? "", guardian.email ?? "", guardian.conflict === 1 ? texts.conflict : ""];
    facts.push({ label, value: parts.filter((part) => part.trim() !== "").join(", ") });
  }
  if (documentation.guardians.length === 0 && client.guardian_name.trim() !== "") {
    const parts = [client.guardian_name, client.guardian_relation, client.guardian_phone ?? "", client.guardian_email ?? ""];
    facts.push({ label: texts.guardian, value: parts.filter((part) => part.trim() !== "").join(", ") });
  }
  if (documentation.partner !== null) facts.push({ label: texts.partner, value: documentation.partner });
  const since = texts.since(slovakDate(client.created_at.slice(0, 10)));
  facts.push({ label: texts.cooperation, value: client.closed_at === null ? since : `${since}, ${texts.closedOn(slovakDate(client.closed_at.slice(0, 10)))}` });
  if (client.closing_reason.trim() !== "") facts.push({ label: texts.closingReason, value: client.closing_reason });
  if (client.last_contact !== null) facts.push({ label: texts.lastSession(words.session), value: slovakDate(client.last_contact) });
  facts.push({ label: texts.retainUntil, value: retention.until === null ? texts.noPeriod : slovakDate(retention.until) + (retention.reason === "" ? "" : ` (${retention.reason})`) });
  return facts;
}

function writeAppointments(pdf: PdfWriter, appointments: readonly AppointmentRow[], words: Vocabulary, kindOf: (code: string) => string): void {
  pdf.heading(clientPdfTexts.appointments(appointments.length), 14);
  for (const appointment of appointments) pdf.paragraph(appointmentParts(appointment, words, kindOf).join(" · "), { after: 1 });
}

/** Date and time, minutes, kind, status, place and memo of an appointment; the empty ones left out. */
export function appointmentParts(appointment: AppointmentRow, words: Vocabulary, kindOf: (code: string) => string): string[] {
  const parts = [
    `${slovakDate(appointment.start.slice(0, 10))} ${appointment.start.slice(11, 16)}`,
    `${appointment.minutes} min`,
    kindOf(appointment.kind),
    statusLabel(appointment.status, words.neuter),
    appointment.place,
    appointment.memo,
  ];
  return parts.filter((part) => part.trim() !== "");
}

function writeNote(pdf: PdfWriter, note: ClientNote, words: Vocabulary): void {
  const { row } = note;
  const texts = clientPdfTexts;
  pdf.rule().heading(`${words.kindTitles[row.kind]} · ${slovakDate(row.date)}`, 12);
  const document = noteDocument(note.text);
  pdf.paragraph(noteFacts(row, document, words), { size: 9, grey: 0.4 });
  if (plainText(note.text).trim() === "") pdf.paragraph(texts.emptyNote, { grey: 0.4 });
  else writeNoteText(pdf, note.text, document);
  if (note.versions.length === 0) return;
  pdf.paragraph(texts.history(note.versions.length), { size: 9.5, bold: true, after: 1 });
  for (const version of note.versions) {
    const from = slovakDate(version.saved_at.slice(0, 10));
    const to = slovakDate(version.replaced_at.slice(0, 10));
    pdf.paragraph(texts.version(version.version, from, to, version.reason.trim()), { size: 9, grey: 0.35, after: 0 });
    pdf.paragraph(plainText(version.text).trim() === "" ? texts.emptyNote : plainText(version.text), { grey: 0.25 });
  }
}

/** The outline, finished or not, joint, last change: the line under a note's heading. */
export function noteFacts(row: NoteRow, document: NoteDocument | null, words: Vocabulary): string {
  const texts = clientPdfTexts;
  const facts = [
    document?.templateName ?? "",
    row.finished === 1 ? texts.finished : texts.unfinished,
    row.joint_id === null ? "" : texts.joint(sessionGenitive(words.session)),
    texts.changed(slovakDate(row.updated_at.slice(0, 10))),
  ];
  return facts.filter((fact) => fact !== "").join(" · ");
}
