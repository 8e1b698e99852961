// The client's card, one note and the list of notes as printed pages. They
// say what the client PDF says, in the same order and words, on the A4 print
// page; every name and every note text is escaped.
import { displayName } from "../clients/guardian-input";
import type { ClientRow } from "../clients/client-row";
import { noteDocument, plainText } from "../notes/note-document";
import { slovakDate } from "../records/record-dates";
import type { Vocabulary } from "../vocabulary";
import { appointmentParts, clientFacts, clientPdfTexts, noteFacts, type ClientDocumentation, type ClientNote } from "./pdf/client-pdf";
import { MORE_NOTES } from "./pdf/note-pages";
import { practiceLines, type Practitioner } from "./pdf/practice-lines";
import { escapeHtml, factsHtml, printPage, textHtml } from "./print-page";

export const printRecordTexts = {
  card: (genitive: string, name: string) => `Karta ${genitive} – ${name}`,
  notes: (name: string) => `Záznamy – ${name}`,
  note: (title: string, date: string) => `${title} · ${date}`,
  noNotes: "Bez záznamov.",
};

export interface PrintedPageContext {
  readonly words: Vocabulary;
  readonly practitioner: Practitioner;
  readonly today: string;
  /** The page holds data about health: the private practice's footer. */
  readonly health: boolean;
}

export interface CardPrint extends PrintedPageContext {
  readonly card: Omit<ClientDocumentation, "notes">;
  /** The label of an appointment kind, as the practice's mode and roles name it. */
  readonly kindLabel: (code: string) => string;
}

export interface NotesPrint extends PrintedPageContext {
  readonly client: ClientRow;
  /** Oldest first, as a paper file reads. */
  readonly notes: readonly ClientNote[];
}

export interface NotePrint extends PrintedPageContext {
  readonly client: ClientRow;
  readonly note: ClientNote;
}

const practitionerHtml = (me: Practitioner) => {
  const lines = practiceLines(me);
  return lines.length === 0 ? "" : `<p>${lines.map(escapeHtml).join("<br>")}</p>`;
};

export function clientCardHtml(print: CardPrint): string {
  const { card, words } = print;
  const appointments = card.appointments.map((row) => `<li>${escapeHtml(appointmentParts(row, words, print.kindLabel).join(" · "))}</li>`).join("");
  const body = [
    practitionerHtml(print.practitioner),
    `<h2>${escapeHtml(clientPdfTexts.data(words.one.gen))}</h2>`,
    factsHtml(clientFacts(card, words)),
    `<h2>${escapeHtml(clientPdfTexts.appointments(card.appointments.length))}</h2>`,
    appointments === "" ? "" : `<ul>${appointments}</ul>`,
  ].join("\n");
  return printPage({ title: printRecordTexts.card(words.one.gen, displayName(card.client)), body, today: print.today, health: print.health });
}

export function noteHtml(print: NotePrint): string {
  const { note, words } = print;
  const title = printRecordTexts.note(words.kindTitles[note.row.kind], slovakDate(note.row.date));
  const body = [practitionerHtml(print.practitioner), factsHtml([{ label: clientPdfTexts.name, value: displayName(print.client) }]), noteBody(note, words, false)].join("\n");
  return printPage({ title, body, today: print.today, health: print.health });
}

export function notesListHtml(print: NotesPrint): string {
  const { notes, words } = print;
  const body = [
    practitionerHtml(print.practitioner),
    `<h2>${escapeHtml(clientPdfTexts.notes(notes.length))}</h2>`,
    notes.length === 0 ? `<p>${escapeHtml(printRecordTexts.noNotes)}</p>` : notes.map((note) => noteBody(note, words, true)).join("\n"),
  ].join("\n");
  return printPage({ title: printRecordTexts.notes(displayName(print.client)), body, today: print.today, health: print.health });
}

// A note's facts, its parts under their labels, its free text and its corrections; in a list under its own heading.
function noteBody(note: ClientNote, words: Vocabulary, headed: boolean): string {
  const { row } = note;
  const document = noteDocument(note.text);
  const heading = headed ? `<h2>${escapeHtml(printRecordTexts.note(words.kindTitles[row.kind], slovakDate(row.date)))}</h2>` : "";
  const parts: string[] = [heading, `<p><small>${escapeHtml(noteFacts(row, document, words))}</small></p>`];
  if (plainText(note.text).trim() === "") parts.push(`<p>${escapeHtml(clientPdfTexts.emptyNote)}</p>`);
  else if (document === null) parts.push(textHtml(note.text));
  else {
    for (const part of document.fields) if (part.value.trim() !== "") parts.push(labelled(part.label, part.value));
    if (document.text.trim() !== "") parts.push(labelled(document.fields.length === 0 ? "" : MORE_NOTES, document.text));
  }
  if (note.versions.length > 0) {
    parts.push(`<p><strong>${escapeHtml(clientPdfTexts.history(note.versions.length))}</strong></p>`);
    for (const version of note.versions) {
      const line = clientPdfTexts.version(version.version, slovakDate(version.saved_at.slice(0, 10)), slovakDate(version.replaced_at.slice(0, 10)), version.reason.trim());
      const text = plainText(version.text).trim() === "" ? clientPdfTexts.emptyNote : plainText(version.text);
      parts.push(`<p><small>${escapeHtml(line)}</small></p>`, textHtml(text));
    }
  }
  return parts.filter((part) => part !== "").join("\n");
}

const labelled = (label: string, value: string) => (label === "" ? "" : `<p><strong>${escapeHtml(label)}</strong></p>\n`) + textHtml(value);
