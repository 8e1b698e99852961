// Reading the journal: a client's entries, the practice's newest, and the
// lines a client's card shows for them.
import type { PracticeScope } from "../scope";
import { CLOSED_DETAIL } from "../notes/note-rows";
import { capitalised, fillLabel, NOTE_KINDS, type NoteKind, type Vocabulary } from "../vocabulary";
import { labelOf } from "./labels";

export interface JournalListEntry {
  readonly at: string;
  readonly action: string;
  readonly client_id: string | null;
  readonly detail: string;
}

const SHOWN = 500;
// During an inspection limited to some clients, this many newest entries are filtered.
const SCANNED_IN_INSPECTION = 2000;

const OF_CLIENT = "SELECT at, action, client_id, detail FROM journal WHERE client_id = ? ORDER BY id DESC";
const NEWEST = "SELECT at, action, client_id, detail FROM journal ORDER BY id DESC LIMIT ?";
const ALL = "SELECT at, action, client_id, detail FROM journal ORDER BY id";

export async function journalEntries(scope: PracticeScope, clientId: string | null): Promise<JournalListEntry[]> {
  if (clientId !== null) {
    return scope.isVisible(clientId) ? scope.db.all<JournalListEntry>(OF_CLIENT, [clientId]) : [];
  }
  const limited = (scope.inspection?.clientIds ?? null) !== null;
  const scanned = await scope.db.all<JournalListEntry>(NEWEST, [limited ? SCANNED_IN_INSPECTION : SHOWN]);
  return scanned.filter((entry) => shown(scope, entry, limited)).slice(0, SHOWN);
}

// A restricted client's entries stay hidden; an inspection limited to clients shows only theirs.
function shown(scope: PracticeScope, entry: JournalListEntry, limited: boolean): boolean {
  return entry.client_id === null ? !limited : scope.isVisible(entry.client_id);
}

/** Every entry the practice may show, oldest first: only those of visible clients, during an inspection limited to clients no others. */
export async function allJournalEntries(scope: PracticeScope): Promise<JournalListEntry[]> {
  const limited = (scope.inspection?.clientIds ?? null) !== null;
  return (await scope.db.all<JournalListEntry>(ALL, [])).filter((entry) => shown(scope, entry, limited));
}

/** D. M. YYYY of a date. */
export function shownDate(date: string): string {
  return `${Number(date.slice(8, 10))}. ${Number(date.slice(5, 7))}. ${date.slice(0, 4)}`;
}

/** A date or timestamp as people read it: D. M. YYYY, and the time when there is one. */
export function shownStamp(stamp: string): string {
  return stamp.length > 10 ? `${shownDate(stamp)} ${stamp.slice(11, 16)}` : shownDate(stamp);
}

/**
 * One line of the journal: date and time, the client when the line is not on
 * the client's own card, the action's label with a capital letter, and the
 * detail.
 */
export function journalLine(entry: JournalListEntry, words: Vocabulary, client = ""): string {
  const closed = entry.action === "note.update" && entry.detail.endsWith(CLOSED_DETAIL);
  const label = closed ? fillLabel(CLOSED_LABEL, words) : actionLabel(entry.action, words);
  const detail = shownDetail(closed ? { ...entry, detail: entry.detail.slice(0, -CLOSED_DETAIL.length) } : entry, words);
  const parts = [shownStamp(entry.at), client, capitalised(label), detail].filter((part) => part !== "");
  return parts.join(" · ");
}

// A save that finished a note is journalled as an update with a mark in its detail.
const CLOSED_LABEL = "záznam uzavretý";

/** The action's label for the practice's vocabulary. */
export function actionLabel(action: string, words: Vocabulary): string {
  return fillLabel(labelOf(action), words);
}

/** The detail as people read it: note kinds by their names, dates as D. M. YYYY. */
export function shownDetail(entry: JournalListEntry, words: Vocabulary): string {
  let detail = entry.detail;
  if (entry.action.startsWith("note.")) {
    const kind = NOTE_KINDS.find((candidate) => detail === candidate || detail.startsWith(`${candidate} `));
    if (kind !== undefined) detail = words.kindNames[kind as NoteKind] + detail.slice(kind.length);
  }
  detail = detail.replace(/\b(\d{4}-\d{2}-\d{2})(?:T(\d{2}:\d{2}))?\b/g, (_, date: string, time?: string) =>
    time === undefined ? shownDate(date) : `${shownDate(date)} ${time}`,
  );
  return fillLabel(detail, words);
}
