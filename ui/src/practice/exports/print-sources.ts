// What the print buttons of the card and the notes print, read from the
// practice: the page and the journal entry that printing it writes.
import { counted } from "../../core/plural";
import { FieldError } from "../errors";
import { displayName } from "../clients/guardian-input";
import { clientCardTexts } from "../clients/clients";
import { noteTexts } from "../notes/note-rows";
import type { Practice } from "../practice";
import { slovakDate } from "../records/record-dates";
import { RETENTION_BASIS } from "../records/retention-rule";
import type { ClientNote } from "./pdf/client-pdf";
import { wordingOf } from "./pdf/practice-lines";
import { clientCardHtml, noteHtml, notesListHtml, printRecordTexts, type PrintedPageContext } from "./print-records";

export type PrintAction = "print.card" | "print.note" | "print.notes";

/** A page to print and what the journal says about printing it. */
export interface PrintJob {
  readonly html: string;
  readonly action: PrintAction;
  readonly clientId: string;
  readonly detail: string;
}

export const printLogTexts = {
  card: "karta",
  notes: (count: number) => counted(count, ["záznam", "záznamy", "záznamov"]),
};

function context(practice: Practice): PrintedPageContext {
  return { words: practice.words, practitioner: practice.current, today: practice.today(), health: wordingOf(practice) === "private" };
}

async function requireClient(practice: Practice, clientId: string) {
  const client = await practice.clients.client(clientId);
  if (client === null) throw new FieldError("clientId", clientCardTexts.missing(practice.words.one.nom));
  return client;
}

export async function cardPrint(practice: Practice, clientId: string): Promise<PrintJob> {
  const client = await requireClient(practice, clientId);
  const [guardians, appointments, retention, partner] = await Promise.all([
    practice.clients.guardians(clientId, true),
    practice.calendar.appointments.ofClient(clientId),
    practice.retention.retentionOf(clientId),
    client.partner_id === null ? null : practice.clients.client(client.partner_id),
  ]);
  const reason = practice.coach ? "" : RETENTION_BASIS[practice.mode];
  const html = clientCardHtml({
    ...context(practice),
    card: { client, guardians, partner: partner === null ? null : displayName(partner), retention: { until: retention.until, reason }, appointments },
    kindLabel: (code) => practice.calendar.kindLabel(code),
  });
  return { html, action: "print.card", clientId, detail: printLogTexts.card };
}

/** One note as last saved, with its corrections. */
export async function notePrint(practice: Practice, noteId: string): Promise<PrintJob> {
  const opened = await practice.notes.read(noteId);
  if (opened === null) throw new FieldError("id", noteTexts.missing);
  const { text, ...row } = opened;
  const client = await requireClient(practice, row.client_id);
  const note: ClientNote = { row, text, versions: await practice.notes.versions(noteId) };
  const html = noteHtml({ ...context(practice), client, note });
  return { html, action: "print.note", clientId: client.id, detail: printRecordTexts.note(practice.words.kindTitles[row.kind], slovakDate(row.date)) };
}

/** Every note of the client that opens, oldest first, with their corrections. */
export async function notesPrint(practice: Practice, clientId: string): Promise<PrintJob> {
  const client = await requireClient(practice, clientId);
  const opened = (await practice.notes.texts(clientId)).reverse();
  const notes = await Promise.all(opened.map(async ({ text, ...row }) => ({ row, text, versions: await practice.notes.versions(row.id) })));
  const html = notesListHtml({ ...context(practice), client, notes });
  return { html, action: "print.notes", clientId, detail: printLogTexts.notes(notes.length) };
}
