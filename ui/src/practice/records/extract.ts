// An extract of a client's documentation for the client or a guardian: the
// practitioner picks the notes and the recipient; the program checks the
// guardian's standing and the joint notes, and keeps the issue in the journal.
import { displayName } from "../clients/guardian-input";
import type { ClientRow } from "../clients/client-row";
import { FieldError } from "../errors";
import { noteDocument, plainText, type NoteDocument } from "../notes/note-document";
import type { OpenedNote, NoteVersion } from "../notes/note-rows";
import { slovakDate } from "./record-dates";
import type { RecordsScope } from "./records-scope";

export const extractTexts = {
  recipient: "Uveďte, komu sa výpis vydáva.",
  notes: "Vyberte aspoň jeden záznam.",
  guardian: "Zákonný zástupca neexistuje.",
  conflict:
    "Pri tomto zástupcovi je zapnutý konflikt záujmov – jeho žiadosti sú pozastavené. Výpis vydajte len po právnom posúdení (napr. kolízny opatrovník, § 31 zák. 36/2005).",
  guardianEnded: (date: string, noun: string, neuter: boolean) => `Zástupca nekoná od ${date} – výpis si žiada ${noun} ${neuter ? "samo" : "sám"}.`,
  otherClient: "Záznam patrí inému klientovi.",
  joint:
    "Výber obsahuje spoločný zápis z párového sedenia – sú v ňom aj údaje druhého z páru. Posúďte ich (prípadne vynechajte alebo začiernite) a potvrďte to.",
  closing: "Dôverné. Výpis vyhotovil odborný zamestnanec na základe vlastného rozhodnutia o rozsahu.",
  confirm: "Potvrďte, že o vydaní a rozsahu výpisu ste rozhodli vy.",
};

export const EXTRACT_PURPOSES = { self: "pre seba", doctor: "pre lekára", authority: "pre súd alebo úrad", other: "iný účel" } as const;

export interface ExtractSelection {
  readonly noteIds: readonly string[];
  readonly recipient: string;
  readonly purpose?: string;
  readonly versions?: boolean;
  readonly guardianId?: string | null;
  readonly conflictReviewed?: boolean;
  readonly jointReviewed?: boolean;
}

export interface ExtractNote extends OpenedNote {
  readonly history: NoteVersion[];
  /** The parts of a note written along an outline, for printing each under its label. */
  readonly document: NoteDocument | null;
}

export interface Extract {
  readonly client: ClientRow;
  readonly recipient: string;
  readonly purpose: string;
  readonly issuedOn: string;
  readonly notes: ExtractNote[];
  readonly closing: string;
}

export async function makeExtract(scope: RecordsScope, clientId: string, selection: ExtractSelection): Promise<Extract> {
  scope.requireEditable();
  const client = await scope.clients.requireClient(scope.db, clientId);
  const recipient = selection.recipient.trim();
  if (recipient === "") throw new FieldError("recipient", extractTexts.recipient);
  if (selection.noteIds.length === 0) throw new FieldError("noteIds", extractTexts.notes);
  const conflict = await checkGuardian(scope, clientId, selection);
  const notes: ExtractNote[] = [];
  for (const id of new Set(selection.noteIds)) {
    const note = await scope.notes.read(id);
    if (note === null || note.client_id !== clientId) throw new FieldError("noteIds", extractTexts.otherClient);
    // What is handed over is the readable text, each filled part under its label.
    const history = selection.versions === true ? await scope.notes.versions(id) : [];
    notes.push({ ...note, text: plainText(note.text), document: noteDocument(note.text), history: history.map((version) => ({ ...version, text: plainText(version.text) })) });
  }
  const joint = notes.filter((note) => note.joint_id !== null).length;
  if (joint > 0 && selection.jointReviewed !== true) throw new FieldError("jointReviewed", extractTexts.joint);
  notes.sort((a, b) => a.date.localeCompare(b.date) || a.created_at.localeCompare(b.created_at));
  const purpose = (selection.purpose ?? "").trim();
  const withHistory = notes.filter((note) => note.history.length > 0).length;
  const detail = [
    `${notes.length} záznamov${selection.versions === true ? ` (s históriou opráv pri ${withHistory})` : ""}`,
    `komu: ${recipient}`,
    ...(conflict ? ["konflikt záujmov – po právnom posúdení"] : []),
    ...(joint > 0 ? [`${joint} spoločných zápisov páru – údaje partnera posúdené`] : []),
    ...(purpose !== "" ? [`účel: ${purpose}`] : []),
  ].join(" · ");
  await scope.log("extract", clientId, detail);
  return { client, recipient, purpose, issuedOn: scope.today(), notes, closing: extractTexts.closing };
}

// Whether the extract goes to a guardian with a conflict of interest (reviewed).
async function checkGuardian(scope: RecordsScope, clientId: string, selection: ExtractSelection): Promise<boolean> {
  const guardianId = selection.guardianId ?? null;
  if (guardianId === null) return false;
  const guardian = (await scope.clients.guardians(clientId, true)).find((row) => row.id === guardianId);
  if (guardian === undefined) throw new FieldError("guardianId", extractTexts.guardian);
  if (guardian.ended_on !== null) {
    throw new FieldError("guardianId", extractTexts.guardianEnded(slovakDate(guardian.ended_on), scope.words.one.nom, scope.words.neuter));
  }
  if (guardian.conflict === 1 && selection.conflictReviewed !== true) throw new FieldError("conflictReviewed", extractTexts.conflict);
  return guardian.conflict === 1;
}

/** The recipient the screen offers: the first guardian, else the client in person. */
export async function suggestedRecipient(scope: RecordsScope, client: ClientRow): Promise<string> {
  const [guardian] = await scope.clients.guardians(client.id);
  return guardian !== undefined ? `${displayName(guardian)} (zákonný zástupca)` : `${client.first_name} ${client.last_name} osobne`;
}
