// A group activity's whole record as a PDF, for the leave package, laid out
// like a client's documentation: the activity and its detail, then every
// meeting with its record.
import { slovakDate } from "../../records/record-dates";
import type { GroupDetail, GroupRow } from "../../school/groups";
import { groupKindLabel, PROGRAMME_LABELS, programmeLength } from "../../school/kinds";
import { clientPdfTexts, packageFileName, writeHead, writeMade } from "./client-pdf";
import { PdfWriter, type PdfFonts } from "./pdf-writer";
import type { Practitioner, Wording } from "./practice-lines";

export const groupPdfTexts = {
  title: (topic: string) => `Skupinová činnosť – ${topic}`,
  heading: "Skupinová činnosť",
  data: "Údaje o činnosti",
  kind: "Druh činnosti",
  school: "Škola",
  className: "Trieda",
  planned: "Plánované stretnutia",
  length: "Dĺžka programu",
  participants: "Počet účastníkov",
  members: "Menný zoznam účastníkov",
  state: "Stav",
  active: (since: string) => `prebieha od ${since}`,
  closed: (since: string, on: string) => `od ${since}, ukončená ${on}`,
  coWorker: "Spolupracovník",
  meetings: (count: number) => `Stretnutia (${count})`,
  minutes: (minutes: number) => `${minutes} min`,
  emptyMeeting: "(prázdny záznam)",
};

// The detail's texts in the order the group form asks for them.
const DETAIL_PARTS: readonly (readonly [keyof GroupDetail, string])[] = [
  ["goal", "Cieľ"],
  ["methods", "Program, metódy a nástroje"],
  ["consultation", "Konzultácia (výsledky, odporúčané kontakty)"],
  ["followup", "Plán následnej starostlivosti"],
  ["evaluation", "Vyhodnotenie"],
  ["closing", "Záverečná správa"],
];

export type GroupFacts = Pick<GroupRow, "id" | "kind" | "topic" | "class_name" | "planned" | "participants" | "status" | "created_at" | "closed_at">;

export interface GroupMeetingRecord {
  readonly date: string;
  readonly minutes: number;
  readonly text: string;
}

export interface GroupDocumentation {
  readonly group: GroupFacts;
  readonly detail: GroupDetail;
  /** The school's name; empty without a school. */
  readonly school: string;
  /** Oldest first. */
  readonly meetings: readonly GroupMeetingRecord[];
}

export interface GroupPdfInput {
  readonly documentation: GroupDocumentation;
  readonly wording: Wording;
  readonly practitioner: Practitioner;
  readonly created: Date;
  readonly today: string;
}

export function groupPdf(fonts: PdfFonts, input: GroupPdfInput): Uint8Array {
  const { group, meetings } = input.documentation;
  const texts = groupPdfTexts;
  const pdf = new PdfWriter(fonts, { title: texts.title(group.topic), footer: clientPdfTexts.footer[input.wording], created: input.created });
  writeHead(pdf, texts.heading, group.topic, input.practitioner);
  writeFacts(pdf, input.documentation);
  pdf.heading(texts.meetings(meetings.length), 14);
  for (const meeting of meetings) {
    pdf.rule().heading(`${slovakDate(meeting.date)} · ${texts.minutes(meeting.minutes)}`, 12);
    if (meeting.text.trim() === "") pdf.paragraph(texts.emptyMeeting, { grey: 0.4 });
    else pdf.paragraph(meeting.text);
  }
  return writeMade(pdf, input.today).finish();
}

/** The topic without diacritics, other signs as "-", at most 60, and the end of the id. */
export function groupFileName(group: Pick<GroupRow, "id" | "topic">): string {
  return packageFileName(group.topic, "skupina", group.id);
}

function writeFacts(pdf: PdfWriter, { group, detail, school, meetings }: GroupDocumentation): void {
  const texts = groupPdfTexts;
  pdf.heading(texts.data, 14);
  pdf.row(texts.kind, groupKindLabel(group.kind));
  if (school !== "") pdf.row(texts.school, school);
  if (group.class_name.trim() !== "") pdf.row(texts.className, group.class_name);
  pdf.row(texts.planned, String(group.planned));
  pdf.row(texts.length, PROGRAMME_LABELS[programmeLength(meetings.length, group.planned)]);
  pdf.row(texts.participants, String(group.participants));
  const since = slovakDate(group.created_at.slice(0, 10));
  pdf.row(texts.state, group.closed_at === null ? texts.active(since) : texts.closed(since, slovakDate(group.closed_at.slice(0, 10))));
  if (detail.co_worker.trim() !== "") pdf.row(texts.coWorker, detail.co_worker);
  if (detail.members.length > 0) pdf.paragraph(texts.members, { size: 9.5, bold: true, after: 0 }).paragraph(detail.members.join(", "));
  for (const [part, label] of DETAIL_PARTS) {
    const value = detail[part];
    if (typeof value !== "string" || value.trim() === "") continue;
    pdf.paragraph(label, { size: 9.5, bold: true, after: 0 }).paragraph(value);
  }
}
