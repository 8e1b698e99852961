// The mandatory parts a note lacks: empty required parts of its outline,
// or an empty free text; and in a private psychological practice, a session
// note must belong to a session of that day.
import type { Connection } from "../connection";
import type { PracticeScope } from "../scope";
import type { NoteKind } from "../vocabulary";
import { isRequired, noteDocument } from "./note-document";
import { LAW_FIELD_IDS } from "../outlines/outline";

export const missingTexts = {
  unnamedPart: (position: number) => `pole č. ${position} (bez názvu)`,
  content: "obsah zápisu",
  sessionTime: "čas sedenia (v ten deň nie je termín – priraďte zápis k termínu)",
};

// Notes carried over from files of another program say so at their start and have no session here.
const IMPORTED_PREFIX = "[Prenesené zo súboru";

export interface NoteForCheck {
  readonly client_id: string;
  readonly appointment_id: string | null;
  readonly kind: NoteKind;
  readonly date: string;
  readonly text: string;
}

const SESSION_THAT_DAY = `SELECT 1 FROM appointments
  WHERE (client_id IN (?, (SELECT partner_id FROM clients WHERE id = ?)) OR partner_id = ?)
    AND status <> 'cancelled' AND substr(start, 1, 10) = ? LIMIT 1`;

/** The parts of the text that a finished note should have and has not, in order, without repeats. */
export function missingInText(text: string): string[] {
  const document = noteDocument(text);
  if (document === null) return text.trim() === "" ? [missingTexts.content] : [];
  const missing: string[] = [];
  document.fields.forEach((part, index) => {
    if (!isRequired(part, document) || part.value.trim() !== "") return;
    const label = part.label.trim() === "" ? missingTexts.unnamedPart(index + 1) : part.label;
    if (!missing.includes(label)) missing.push(label);
  });
  return missing;
}

export async function missingParts(scope: PracticeScope, db: Connection, note: NoteForCheck): Promise<string[]> {
  const missing = missingInText(note.text);
  if (await needsSession(scope, db, note)) missing.push(missingTexts.sessionTime);
  return missing;
}

async function needsSession(scope: PracticeScope, db: Connection, note: NoteForCheck): Promise<boolean> {
  if (scope.mode !== "private" || scope.coach || note.kind !== "note" || note.appointment_id !== null) return false;
  if (note.text.startsWith(IMPORTED_PREFIX)) return false;
  const document = noteDocument(note.text);
  if (document?.psychotherapy === false) return false;
  const hasLawParts = document !== null && document.fields.some((part) => (LAW_FIELD_IDS as readonly string[]).includes(part.id));
  if (scope.roles.includes("coach") && !hasLawParts) return false;
  const [session] = await db.all(SESSION_THAT_DAY, [note.client_id, note.client_id, note.client_id, note.date]);
  return session === undefined;
}
