// Notes about a client, each sealed with the client's key. A finished note
// changes only with a reason, and every wording it replaces is kept as a
// version; edits in progress are kept as a sealed draft.
import type { Clients } from "../clients/clients";
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { noteVersionId, ulid } from "../ids";
import { isDate } from "../local-time";
import type { Owner } from "../sealed";
import type { PracticeScope } from "../scope";
import { NOTE_KINDS } from "../vocabulary";
import { missingParts, type NoteForCheck } from "./missing-parts";
import { CLOSED_DETAIL } from "./note-rows";
import {
  NOTE_COLUMNS,
  noteTexts,
  type NoteClosing,
  type NoteDraft,
  type NoteInProgress,
  type NoteInput,
  type NoteRow,
  type NoteVersion,
  type OpenedNote,
} from "./note-rows";

const clientOwner = (clientId: string): Owner => ({ table: "clients", id: clientId });

interface StoredNote extends NoteRow {
  readonly sealed: string;
}

const STORED = `SELECT ${NOTE_COLUMNS}, sealed FROM notes WHERE id = ?`;

const FILTERED = `SELECT ${NOTE_COLUMNS}, sealed FROM notes
  WHERE (? IS NULL OR client_id = ?) AND (? IS NULL OR date >= ?) AND (? IS NULL OR date <= ?) AND (? IS NULL OR finished = ?)
  ORDER BY date DESC, created_at DESC`;

/** Which notes to open: of one client, dated from and to (both days included), finished or not. */
export interface NoteFilter {
  readonly clientId?: string;
  readonly from?: string;
  readonly to?: string;
  readonly finished?: boolean;
}

export class Notes {
  constructor(
    private readonly scope: PracticeScope,
    private readonly clients: Clients,
  ) {}

  /** The client's notes, newest first, without their texts. */
  async list(clientId: string): Promise<NoteRow[]> {
    if (!this.scope.isVisible(clientId)) return [];
    return this.scope.db.all<NoteRow>(
      `SELECT ${NOTE_COLUMNS} FROM notes WHERE client_id = ? ORDER BY date DESC, created_at DESC`,
      [clientId],
    );
  }

  /** Unfinished notes of visible clients, oldest first. */
  async unfinished(): Promise<NoteRow[]> {
    const rows = await this.scope.db.all<NoteRow>(
      `SELECT ${NOTE_COLUMNS} FROM notes WHERE finished = 0 ORDER BY date, created_at`,
    );
    return rows.filter((row) => this.scope.isVisible(row.client_id));
  }

  /** The note with its opened text, or null. */
  async read(id: string): Promise<OpenedNote | null> {
    const stored = await this.stored(this.scope.db, id);
    if (stored === null) return null;
    const { sealed, ...row } = stored;
    return { ...row, text: await this.scope.sealed.open(this.scope.db, clientOwner(row.client_id), row.kind, row.id, sealed) };
  }

  /** The texts of the client's notes, newest first; notes locked by an old password are left out. */
  texts(clientId: string): Promise<OpenedNote[]> {
    return this.opened({ clientId });
  }

  /**
   * Opened notes that match the filter, newest first, for search, exports
   * and documents; notes locked by an old password are left out.
   */
  async opened(filter: NoteFilter = {}): Promise<OpenedNote[]> {
    const client = filter.clientId ?? null;
    const from = filter.from ?? null;
    const to = filter.to ?? null;
    const finished = filter.finished === undefined ? null : filter.finished ? 1 : 0;
    const rows = await this.scope.db.all<StoredNote>(FILTERED, [client, client, from, from, to, to, finished, finished]);
    const opened: OpenedNote[] = [];
    for (const { sealed, ...row } of rows) {
      if (!this.scope.isVisible(row.client_id)) continue;
      try {
        opened.push({ ...row, text: await this.scope.sealed.open(this.scope.db, clientOwner(row.client_id), row.kind, row.id, sealed) });
      } catch (error) {
        if ((error as { code?: string }).code !== "old-key") throw error;
      }
    }
    return opened;
  }

  /** Saves a note and resolves with its id; see the class comment for what is kept. */
  async save(input: NoteInput): Promise<string> {
    this.scope.requireEditable();
    if (input.id === undefined && input.joint === true) return this.saveJoint(input);
    return transaction(this.scope.db, async (tx) => {
      const id = await this.saveOne(tx, input);
      const [row] = await tx.all<{ joint_id: string | null }>("SELECT joint_id FROM notes WHERE id = ?", [id]);
      if (row?.joint_id != null) {
        // The other copies take the same change, each under its own client's key.
        const copies = await tx.all<{ id: string; client_id: string }>(
          "SELECT id, client_id FROM notes WHERE joint_id = ? AND id <> ?",
          [row.joint_id, id],
        );
        for (const copy of copies) await this.saveOne(tx, { ...input, id: copy.id, client_id: copy.client_id });
      }
      return id;
    });
  }

  private async saveJoint(input: NoteInput): Promise<string> {
    const partner = await this.partnerFor(input);
    if (partner === null || partner === input.client_id) throw new FieldError("joint", noteTexts.noPartner);
    return transaction(this.scope.db, async (tx) => {
      const first = await this.saveOne(tx, input);
      const second = await this.saveOne(tx, { ...input, client_id: partner });
      await tx.run("UPDATE notes SET joint_id = ? WHERE id IN (?, ?)", [first, first, second]);
      await this.scope.log("note.joint", input.client_id, noteTexts.jointDetail, tx);
      return first;
    });
  }

  // The other client of the note's session, else the client's partner.
  private async partnerFor(input: NoteInput): Promise<string | null> {
    if (input.appointment_id != null) {
      const [session] = await this.scope.db.all<{ client_id: string; partner_id: string | null }>(
        "SELECT client_id, partner_id FROM appointments WHERE id = ?",
        [input.appointment_id],
      );
      const other = session?.client_id === input.client_id ? session.partner_id : session?.client_id;
      if (other != null) return other;
    }
    return (await this.clients.client(input.client_id))?.partner_id ?? null;
  }

  private async saveOne(tx: Connection, input: NoteInput): Promise<string> {
    if (!isDate(input.date)) throw new FieldError("date", noteTexts.date);
    if (!NOTE_KINDS.includes(input.kind)) throw new FieldError("kind", noteTexts.missing);
    await this.clients.requireClient(tx, input.client_id);
    const appointmentId = input.appointment_id ?? null;
    if (appointmentId !== null && (await tx.all("SELECT 1 FROM appointments WHERE id = ?", [appointmentId])).length === 0) {
      throw new FieldError("appointment_id", noteTexts.appointment);
    }
    const owner = clientOwner(input.client_id);
    const comment = (input.close?.incomplete ?? "").trim();
    const finished = input.finished ? 1 : 0;
    const now = this.scope.stamp();
    const check: NoteForCheck = { client_id: input.client_id, appointment_id: appointmentId, kind: input.kind, date: input.date, text: input.text };

    if (input.id === undefined) {
      if (input.finished) await this.precheck(tx, null, check, comment);
      const id = ulid(this.scope.clock);
      const sealed = await this.scope.sealed.seal(tx, owner, input.kind, id, input.text);
      await tx.run(
        "INSERT INTO notes (id, client_id, appointment_id, kind, date, sealed, finished, created_at, updated_at, key_gen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
        [id, input.client_id, appointmentId, input.kind, input.date, sealed, finished, now, now],
      );
      await this.scope.log("note.create", input.client_id, input.kind, tx);
      if (input.finished) await this.afterFinished(tx, id, check, comment);
      await this.clients.touchContact(input.client_id, input.date, tx);
      return id;
    }

    const stored = await this.stored(tx, input.id);
    if (stored === null || stored.client_id !== input.client_id || stored.kind !== input.kind) {
      throw new FieldError("id", noteTexts.missing);
    }
    const oldText = await this.scope.sealed.open(tx, owner, stored.kind, stored.id, stored.sealed);
    const changed = oldText !== input.text || stored.date !== input.date || stored.finished !== finished;
    const reason = (input.reason ?? "").trim();
    let versionReason: string | null = null;
    if (changed && stored.finished === 1) {
      if (reason === "") throw new FieldError("reason", noteTexts.reason);
      versionReason = reason;
    } else if (stored.finished === 0 && oldText !== input.text && stored.updated_at.slice(0, 10) < this.scope.today()) {
      versionReason = noteTexts.continued;
    }
    if (input.finished && stored.finished === 0) await this.precheck(tx, stored.id, check, comment);

    if (versionReason !== null) await this.keepVersion(tx, stored, oldText, versionReason, now);
    const sealed = await this.scope.sealed.seal(tx, owner, stored.kind, stored.id, input.text);
    await tx.run(
      "UPDATE notes SET sealed = ?, key_gen = 0, date = ?, finished = ?, appointment_id = ?, updated_at = ? WHERE id = ?",
      [sealed, input.date, finished, appointmentId, changed ? now : stored.updated_at, stored.id],
    );
    if (versionReason !== null && stored.finished === 1) {
      await this.scope.log("note.correct", input.client_id, `${stored.kind} · oprava`, tx);
    } else if (changed || stored.appointment_id !== appointmentId) {
      const closed = stored.finished === 0 && finished === 1;
      await this.scope.log("note.update", input.client_id, closed ? `${stored.kind}${CLOSED_DETAIL}` : stored.kind, tx);
    }
    if (input.finished && (changed || comment !== "")) await this.afterFinished(tx, stored.id, check, comment);
    await tx.run("DELETE FROM note_drafts WHERE note_id = ?", [stored.id]);
    await this.clients.touchContact(input.client_id, input.date, tx);
    return stored.id;
  }

  /**
   * A record carried over from another program: stored finished, as it was
   * written there; the import journals all its records at once.
   */
  async insertImported(tx: Connection, note: Omit<NoteInput, "id" | "finished" | "joint" | "close">): Promise<string> {
    const id = ulid(this.scope.clock);
    const sealed = await this.scope.sealed.seal(tx, clientOwner(note.client_id), note.kind, id, note.text);
    const now = this.scope.stamp();
    await tx.run(
      "INSERT INTO notes (id, client_id, appointment_id, kind, date, sealed, finished, created_at, updated_at, key_gen) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, 0)",
      [id, note.client_id, note.appointment_id ?? null, note.kind, note.date, sealed, now, now],
    );
    await this.clients.touchContact(note.client_id, note.date, tx);
    return id;
  }

  private async keepVersion(tx: Connection, stored: StoredNote, oldText: string, reason: string, now: string): Promise<void> {
    const [highest] = await tx.all<{ n: number | null }>("SELECT max(version) AS n FROM note_versions WHERE note_id = ?", [stored.id]);
    const version = (highest?.n ?? 0) + 1;
    const id = noteVersionId(stored.id, version);
    const sealed = await this.scope.sealed.seal(tx, clientOwner(stored.client_id), stored.kind, id, JSON.stringify({ text: oldText, reason }));
    await tx.run(
      "INSERT INTO note_versions (id, note_id, client_id, version, date, finished, sealed, saved_at, replaced_at, key_gen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
      [id, stored.id, stored.client_id, version, stored.date, stored.finished, sealed, stored.updated_at, now],
    );
  }

  // A note is not finished with mandatory parts missing unless the user says, in a comment, that it is on purpose.
  private async precheck(tx: Connection, noteId: string | null, note: NoteForCheck, comment: string): Promise<void> {
    if (comment !== "") return;
    const missing = await missingParts(this.scope, tx, note);
    if (missing.length === 0) return;
    if (noteId !== null && (await tx.all("SELECT 1 FROM note_closings WHERE note_id = ?", [noteId])).length > 0) return;
    throw new FieldError("incomplete", noteTexts.incomplete(missing));
  }

  private async afterFinished(tx: Connection, noteId: string, note: NoteForCheck, comment: string): Promise<void> {
    const missing = await missingParts(this.scope, tx, note);
    if (missing.length === 0) {
      await tx.run("DELETE FROM note_closings WHERE note_id = ?", [noteId]);
      return;
    }
    if (comment === "") {
      await tx.run("UPDATE note_closings SET missing = ? WHERE note_id = ?", [JSON.stringify(missing), noteId]);
      return;
    }
    const sealed = await this.scope.sealed.seal(tx, clientOwner(note.client_id), note.kind, `${noteId}-c`, comment);
    await tx.run(
      "INSERT INTO note_closings (note_id, client_id, missing, sealed, closed_at, key_gen) VALUES (?, ?, ?, ?, ?, 0) ON CONFLICT(note_id) DO UPDATE SET missing = excluded.missing, sealed = excluded.sealed, closed_at = excluded.closed_at, key_gen = 0",
      [noteId, note.client_id, JSON.stringify(missing), sealed, this.scope.stamp()],
    );
    await this.scope.log("note.close-incomplete", note.client_id, noteTexts.closedWithout(missing), tx);
  }

  /** The missing mandatory parts of a note as it stands. */
  missingParts(note: NoteForCheck): Promise<string[]> {
    return missingParts(this.scope, this.scope.db, note);
  }

  /** The wordings a note replaced, oldest first, each with the reason it was replaced. */
  async versions(noteId: string): Promise<NoteVersion[]> {
    const note = await this.stored(this.scope.db, noteId);
    if (note === null) return [];
    const rows = await this.scope.db.all<Omit<NoteVersion, "text" | "reason"> & { sealed: string }>(
      "SELECT id, note_id, client_id, version, date, finished, saved_at, replaced_at, sealed FROM note_versions WHERE note_id = ? ORDER BY version",
      [noteId],
    );
    const versions: NoteVersion[] = [];
    for (const { sealed, ...row } of rows) {
      const opened = JSON.parse(await this.scope.sealed.open(this.scope.db, clientOwner(row.client_id), note.kind, row.id, sealed)) as {
        text?: string;
        reason?: string;
      };
      versions.push({ ...row, text: opened.text ?? "", reason: opened.reason ?? "" });
    }
    return versions;
  }

  /** Per note of the client, how many wordings it replaced. */
  async versionCounts(clientId: string): Promise<Map<string, number>> {
    const rows = await this.scope.db.all<{ note_id: string; n: number }>(
      "SELECT note_id, count(*) AS n FROM note_versions WHERE client_id = ? GROUP BY note_id",
      [clientId],
    );
    return new Map(rows.map((row) => [row.note_id, row.n]));
  }

  /** Per joint note of the client, the client who holds the other copy. */
  async jointNotes(clientId: string): Promise<Map<string, string>> {
    const rows = await this.scope.db.all<{ id: string; partner: string }>(
      "SELECT mine.id, other.client_id AS partner FROM notes AS mine JOIN notes AS other ON other.joint_id = mine.joint_id AND other.id <> mine.id WHERE mine.client_id = ? AND mine.joint_id IS NOT NULL",
      [clientId],
    );
    return new Map(rows.map((row) => [row.id, row.partner]));
  }

  /** Keeps edits in progress sealed until they are saved; resolves with the time they were kept. */
  async saveDraft(noteId: string, draft: { text: string; date: string; reason: string }): Promise<string> {
    this.scope.requireEditable();
    const note = await this.stored(this.scope.db, noteId);
    if (note === null) throw new FieldError("id", noteTexts.missing);
    const savedAt = this.scope.stamp();
    const sealed = await this.scope.sealed.seal(
      this.scope.db,
      clientOwner(note.client_id),
      note.kind,
      `${noteId}-draft`,
      JSON.stringify({ text: draft.text, date: draft.date, reason: draft.reason }),
    );
    await this.scope.db.run(
      "INSERT INTO note_drafts (note_id, client_id, sealed, saved_at) VALUES (?, ?, ?, ?) ON CONFLICT(note_id) DO UPDATE SET sealed = excluded.sealed, saved_at = excluded.saved_at",
      [noteId, note.client_id, sealed, savedAt],
    );
    return savedAt;
  }

  /**
   * The client's notes that wait to be continued, the most recently worked on
   * first: unfinished notes, and finished ones with a kept correction.
   */
  async inProgress(clientId: string): Promise<NoteInProgress[]> {
    if (!this.scope.isVisible(clientId)) return [];
    return this.scope.db.all<NoteInProgress>(
      "SELECT n.id, n.kind, n.date, n.finished, d.saved_at AS draft_saved_at FROM notes AS n LEFT JOIN note_drafts AS d ON d.note_id = n.id " +
        "WHERE n.client_id = ? AND (n.finished = 0 OR d.note_id IS NOT NULL) ORDER BY COALESCE(d.saved_at, n.updated_at) DESC",
      [clientId],
    );
  }

  /** The kept draft, or null; a draft that no longer opens or reads is dropped. */
  async draft(noteId: string): Promise<NoteDraft | null> {
    const [row] = await this.scope.db.all<{ client_id: string; kind: NoteRow["kind"]; sealed: string; saved_at: string }>(
      "SELECT d.client_id, n.kind, d.sealed, d.saved_at FROM note_drafts AS d JOIN notes AS n ON n.id = d.note_id WHERE d.note_id = ?",
      [noteId],
    );
    if (row === undefined || !this.scope.isVisible(row.client_id)) return null;
    const opened = await this.scope.sealed.openOrNull(this.scope.db, clientOwner(row.client_id), row.kind, `${noteId}-draft`, row.sealed);
    const draft = opened === null ? null : draftOf(opened);
    if (draft === null) {
      await this.deleteDraft(noteId);
      return null;
    }
    return { ...draft, saved_at: row.saved_at };
  }

  /** Throws away the kept edits of a note; the note itself stays as it was saved. */
  async deleteDraft(noteId: string): Promise<void> {
    this.scope.requireEditable();
    await this.scope.db.run("DELETE FROM note_drafts WHERE note_id = ?", [noteId]);
  }

  /** How a note was knowingly finished without some mandatory parts, or null. */
  async closing(noteId: string): Promise<NoteClosing | null> {
    const [row] = await this.scope.db.all<{ client_id: string; kind: NoteRow["kind"]; missing: string; sealed: string; closed_at: string }>(
      "SELECT c.client_id, n.kind, c.missing, c.sealed, c.closed_at FROM note_closings AS c JOIN notes AS n ON n.id = c.note_id WHERE c.note_id = ?",
      [noteId],
    );
    if (row === undefined || !this.scope.isVisible(row.client_id)) return null;
    const note = await this.scope.sealed.open(this.scope.db, clientOwner(row.client_id), row.kind, `${noteId}-c`, row.sealed);
    return { missing: JSON.parse(row.missing) as string[], note, closed_at: row.closed_at };
  }

  private async stored(db: Connection, id: string): Promise<StoredNote | null> {
    const [row] = await db.all<StoredNote>(STORED, [id]);
    return row !== undefined && this.scope.isVisible(row.client_id) ? row : null;
  }
}

function draftOf(opened: string): Omit<NoteDraft, "saved_at"> | null {
  try {
    const parsed = JSON.parse(opened) as Record<string, unknown>;
    const text = (value: unknown) => (typeof value === "string" ? value : "");
    return { text: text(parsed["text"]), date: text(parsed["date"]), reason: text(parsed["reason"]) };
  } catch {
    return null;
  }
}
