// Notes, their correction history and their knowing closings in the practice
// data document: opened to plain text on the way out, sealed again under the
// clients' new keys on the way in. A value locked by an old key generation
// cannot be opened here; it travels sealed, as the old records.
import type { Connection } from "../connection";
import { UserError } from "../../core/errors";
import { insertRows, rowsOf } from "../data-document/rows";
import type { DataSection } from "../data-document/section";
import type { Practice } from "../practice";
import type { RecordKind, Row } from "../ports";
import type { Owner } from "../sealed";
import { NOTE_COLUMNS, type NoteRow } from "./note-rows";

const clientOwner = (clientId: string): Owner => ({ table: "clients", id: clientId });

/** The record id a closing's comment is sealed under. */
const closingRecord = (noteId: string) => `${noteId}-c`;

const isLocked = (error: unknown) => error instanceof UserError && error.code === "old-key";

/** The opened value, or null when an old key generation locks it; any other failure stands. */
async function openUnlessLocked(practice: Practice, clientId: string, kind: RecordKind, recordId: string, sealed: string): Promise<string | null> {
  try {
    return await practice.sealed.open(practice.db, clientOwner(clientId), kind, recordId, sealed);
  } catch (error) {
    if (isLocked(error)) return null;
    throw error;
  }
}

function sealFor(practice: Practice, tx: Connection, clientId: string, kind: RecordKind, recordId: string, text: string): Promise<string> {
  return practice.sealed.seal(tx, clientOwner(clientId), kind, recordId, text);
}

/** The kind of every note in the import so far, which is also what its versions and closing are sealed as. */
async function noteKinds(tx: Connection): Promise<Map<string, RecordKind>> {
  const rows = await tx.all<{ id: string; kind: RecordKind }>("SELECT id, kind FROM notes");
  return new Map(rows.map((row) => [row.id, row.kind]));
}

const text = (value: unknown) => (typeof value === "string" ? value : "");

export const notesSection: DataSection = {
  name: "notes",
  async exportData({ practice }) {
    const rows = await practice.db.all<NoteRow & { sealed: string }>(
      `SELECT ${NOTE_COLUMNS}, sealed FROM notes ORDER BY client_id, date DESC, created_at DESC, id`,
    );
    const notes: Row[] = [];
    for (const { sealed, ...row } of rows) {
      const opened = await openUnlessLocked(practice, row.client_id, row.kind, row.id, sealed);
      if (opened !== null) notes.push({ ...row, text: opened });
    }
    return { notes };
  },
  async importData({ practice, tx, document }) {
    const notes = rowsOf(document["notes"]).filter((row) => typeof row["id"] === "string" && typeof row["client_id"] === "string");
    await insertRows(tx, "notes", notes, {
      override: async (row) => ({
        sealed: await sealFor(practice, tx, row["client_id"] as string, row["kind"] as RecordKind, row["id"] as string, text(row["text"])),
        key_gen: 0,
      }),
    });
  },
};

interface StoredVersion {
  id: string;
  note_id: string;
  client_id: string;
  version: number;
  date: string;
  finished: number;
  saved_at: string;
  replaced_at: string;
  sealed: string;
  kind: RecordKind;
}

export const noteVersionsSection: DataSection = {
  name: "note_versions",
  async exportData({ practice }) {
    const rows = await practice.db.all<StoredVersion>(
      "SELECT v.id, v.note_id, v.client_id, v.version, v.date, v.finished, v.saved_at, v.replaced_at, v.sealed, n.kind " +
        "FROM note_versions AS v JOIN notes AS n ON n.id = v.note_id ORDER BY v.client_id, v.note_id, v.version",
    );
    const versions: Row[] = [];
    for (const { sealed, kind, ...row } of rows) {
      const opened = await openUnlessLocked(practice, row.client_id, kind, row.id, sealed);
      if (opened === null) continue;
      const body = JSON.parse(opened) as { text?: unknown; reason?: unknown };
      versions.push({ ...row, text: text(body.text), reason: text(body.reason) });
    }
    return { note_versions: versions };
  },
  async importData({ practice, tx, document }) {
    const kinds = await noteKinds(tx);
    const versions = rowsOf(document["note_versions"]).filter(
      (row) => typeof row["id"] === "string" && typeof row["client_id"] === "string" && kinds.has(row["note_id"] as string),
    );
    await insertRows(tx, "note_versions", versions, {
      override: async (row) => ({
        sealed: await sealFor(
          practice,
          tx,
          row["client_id"] as string,
          kinds.get(row["note_id"] as string)!,
          row["id"] as string,
          JSON.stringify({ text: text(row["text"]), reason: text(row["reason"]) }),
        ),
        key_gen: 0,
      }),
    });
  },
};

interface StoredClosing {
  note_id: string;
  client_id: string;
  missing: string;
  sealed: string;
  closed_at: string;
  kind: RecordKind;
}

export const noteClosingsSection: DataSection = {
  name: "note_closings",
  async exportData({ practice }) {
    const rows = await practice.db.all<StoredClosing>(
      "SELECT c.note_id, c.client_id, c.missing, c.sealed, c.closed_at, n.kind " +
        "FROM note_closings AS c JOIN notes AS n ON n.id = c.note_id ORDER BY c.client_id, c.note_id",
    );
    const closings: Row[] = [];
    for (const { sealed, kind, missing, ...row } of rows) {
      const note = await openUnlessLocked(practice, row.client_id, kind, closingRecord(row.note_id), sealed);
      if (note === null) continue;
      closings.push({ note_id: row.note_id, client_id: row.client_id, missing: parsedList(missing), note, closed_at: row.closed_at });
    }
    return { note_closings: closings };
  },
  async importData({ practice, tx, document }) {
    const kinds = await noteKinds(tx);
    const closings = rowsOf(document["note_closings"]).filter(
      (row) => typeof row["client_id"] === "string" && kinds.has(row["note_id"] as string),
    );
    await insertRows(tx, "note_closings", closings, {
      override: async (row) => {
        const noteId = row["note_id"] as string;
        return {
          missing: Array.isArray(row["missing"]) ? row["missing"] : [],
          sealed: await sealFor(practice, tx, row["client_id"] as string, kinds.get(noteId)!, closingRecord(noteId), text(row["note"])),
          key_gen: 0,
        };
      },
    });
  },
};

function parsedList(json: string): unknown[] {
  try {
    const parsed: unknown = JSON.parse(json);
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}
