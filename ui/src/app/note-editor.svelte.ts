// The state of the note being written: its parts along an outline, the free
// text, the date. Unfinished notes save themselves 2 s after the last
// keystroke; edits of a finished note are kept as a sealed draft until the
// user saves them with a reason.
import type { Question, TextQuestion } from "./dialogs.svelte";
import { FieldError } from "../practice/errors";
import { localStamp } from "../practice/local-time";
import { noteDocument, noteText, plainText, type NoteDocument } from "../practice/notes/note-document";
import { noteTexts, type NoteVersion, type OpenedNote } from "../practice/notes/note-rows";
import { isLawField, type Outline } from "../practice/outlines/outline";
import type { NextStep } from "../practice/calendar/next-step";
import type { Practice } from "../practice/practice";
import { fillLabel, type NoteKind } from "../practice/vocabulary";

export const AUTOSAVE_MS = 2000;

export const editorTexts = {
  saved: (time: string) => `Uložené o ${time}.`,
  draftKept: (time: string) => `Rozpísaná oprava je odložená (${time}). Zápis sa zmení, až keď ju uložíte s dôvodom.`,
  draftRestored: (time: string) => `Pokračujete v rozpísanej oprave z ${time}.`,
  reasonTitle: "Oprava uzavretého zápisu",
  reasonLabel: "Dôvod opravy",
  reasonOk: "Uložiť opravu",
  incompleteTitle: "Uzavrieť zápis vedome neúplný",
  commentLabel: "Prečo zápis uzatvárate bez týchto častí",
  commentOk: "Uzavrieť zápis",
  finished: "Zápis je uzavretý.",
  unchanged: "Nič sa nezmenilo.",
  outlineTitle: "Zmeniť osnovu?",
  outlineText: "Čo ste už napísali, sa presunie do voľného textu na konci zápisu v novej osnove.",
  outlineOk: "Zmeniť osnovu",
  discardTitle: "Zahodiť rozpracované zmeny?",
  discardText: "Zápis ostane taký, aký bol naposledy uložený. Rozpísaná oprava sa zahodí a nedá sa vrátiť.",
  discardOk: "Zahodiť zmeny",
  discarded: "Rozpracované zmeny sú zahodené.",
};

export interface EditablePart {
  readonly id: string;
  readonly label: string;
  readonly hint: string;
  readonly required: boolean;
  value: string;
}

export interface EditorPorts {
  ask(question: Question): Promise<boolean>;
  askText(question: TextQuestion): Promise<string | null>;
  /** Runs `work` after `ms`; the result cancels it. */
  schedule(work: () => void, ms: number): () => void;
}

const timeOf = (stamp: string) => stamp.slice(11, 16);

export class NoteEditor {
  loaded = $state(false);
  noteId = $state<string | null>(null);
  finished = $state(false);
  outlineId = $state("");
  outlineName = $state("");
  parts = $state<EditablePart[]>([]);
  text = $state("");
  date = $state("");
  notPsychotherapy = $state(false);
  status = $state("");
  errors = $state.raw<Readonly<Record<string, string>>>({});
  error = $state("");
  versions = $state.raw<readonly NoteVersion[]>([]);
  outlines = $state.raw<readonly Outline[]>([]);
  draftReason = "";
  kind = $state<NoteKind>("note");
  /** A finished note's correction is kept as a draft. */
  hasDraft = $state(false);

  private stored = $state.raw<{ text: string; date: string } | null>(null);
  /** The profession a structured note was written in; the editor shows no choice of it but keeps it. */
  private discipline: NoteDocument["discipline"] = undefined;
  private cancelAutosave: (() => void) | null = null;
  private queue: Promise<unknown> = Promise.resolve();
  private appointmentId: string | null = null;
  /** What to offer once a session note tied to an appointment is finished. */
  nextStep = $state.raw<NextStep | null>(null);

  constructor(
    private readonly practice: Practice,
    private readonly ports: EditorPorts,
    readonly clientId: string,
    kind: NoteKind,
    /** A new session note written once for the client and the partner. */
    private readonly joint = false,
  ) {
    this.kind = kind;
  }

  /** Opens a note, or starts a new one along the kind's default outline. */
  async load(noteId: string | null): Promise<void> {
    if (noteId === null) {
      this.outlines = await this.practice.outlines.forPicker(this.kind);
      this.date = this.practice.today();
      const first = await this.practice.outlines.defaultFor(this.kind);
      this.useOutline(first === null ? null : await this.practice.outlines.outline(first));
      if (this.kind === "note") this.appointmentId = await this.sessionOfDay(this.date);
    } else {
      const note = await this.practice.notes.read(noteId);
      if (note === null) throw new FieldError("id", noteTexts.missing);
      this.show(note);
      if (!this.finished) this.outlines = await this.practice.outlines.forPicker(this.kind);
      await this.restoreDraft(note);
      this.versions = await this.practice.notes.versions(noteId);
    }
    this.loaded = true;
  }

  // A new session note belongs to the client's session of that day, when there is one.
  private async sessionOfDay(date: string): Promise<string | null> {
    const rows = await this.practice.calendar.appointments.ofClient(this.clientId);
    const session = rows.find((row) => row.start.startsWith(date) && row.status !== "cancelled");
    return session?.id ?? null;
  }

  /** Whether the note asks about psychotherapy: a private psychological practice writing the law parts. */
  get asksPsychotherapy(): boolean {
    return this.practice.mode === "private" && !this.practice.coach && this.parts.some((part) => isLawField(part.id));
  }

  /** An unfinished note may switch its outline, typed text and all. */
  get mayChangeOutline(): boolean {
    return !this.finished;
  }

  private presets = new Map<string, string>();

  /**
   * Switches the outline. What was typed moves, as plain text, into the new
   * outline's free text, after the user agrees; resolves false when not.
   */
  async chooseOutline(id: string): Promise<boolean> {
    if (id === this.outlineId) return true;
    const typed = !this.isEmpty;
    if (typed && !(await this.ports.ask({ title: editorTexts.outlineTitle, text: editorTexts.outlineText, ok: editorTexts.outlineOk }))) {
      return false;
    }
    const moved = typed ? plainText(this.composed()) : "";
    this.useOutline(id === "" ? null : await this.practice.outlines.outline(id));
    if (typed) {
      this.text = moved;
      this.edited();
    }
    return true;
  }

  private useOutline(outline: Outline | null): void {
    this.outlineId = outline?.id ?? "";
    this.outlineName = outline?.name ?? "";
    const words = this.practice.words;
    this.presets = new Map(outline?.fields.map((field) => [field.id, field.value ?? ""]) ?? []);
    this.parts = (outline?.fields ?? []).map((field) => ({
      id: field.id,
      label: fillLabel(field.label, words),
      hint: fillLabel(field.hint ?? "", words),
      required: field.required === true,
      value: field.value ?? "",
    }));
  }

  private show(note: OpenedNote): void {
    this.noteId = note.id;
    this.kind = note.kind;
    this.finished = note.finished === 1;
    this.appointmentId = note.appointment_id;
    this.stored = { text: note.text, date: note.date };
    this.showText(note.text, note.date);
  }

  private showText(text: string, date: string): void {
    this.date = date;
    const document = noteDocument(text);
    this.discipline = document?.discipline;
    if (document === null) {
      this.outlineId = "";
      this.outlineName = "";
      this.parts = [];
      this.text = text;
      return;
    }
    this.outlineId = document.template;
    this.outlineName = document.templateName;
    this.parts = document.fields.map((part) => ({ id: part.id, label: part.label, hint: "", required: part.required === true, value: part.value }));
    this.text = document.text;
    this.notPsychotherapy = document.psychotherapy === false;
  }

  private async restoreDraft(note: OpenedNote): Promise<void> {
    const draft = await this.practice.notes.draft(note.id);
    if (draft === null) return;
    this.showText(draft.text, draft.date || note.date);
    this.draftReason = draft.reason;
    this.hasDraft = true;
    this.status = editorTexts.draftRestored(timeOf(draft.saved_at));
  }

  /** The text as it is stored: the document of the parts, or the free text alone. */
  composed(): string {
    if (this.outlineId === "" && this.parts.length === 0) return this.text;
    const document: NoteDocument = {
      template: this.outlineId,
      templateName: this.outlineName,
      fields: this.parts.map((part) => ({ id: part.id, label: part.label, value: part.value, ...(part.required ? { required: true } : {}) })),
      text: this.text,
      ...(this.asksPsychotherapy && this.notPsychotherapy ? { psychotherapy: false } : {}),
      ...(this.discipline === undefined ? {} : { discipline: this.discipline }),
    };
    return noteText(document);
  }

  private get isEmpty(): boolean {
    return this.text.trim() === "" && this.parts.every((part) => part.value.trim() === "" || part.value === this.presets.get(part.id));
  }

  private get changed(): boolean {
    return this.stored === null || this.stored.text !== this.composed() || this.stored.date !== this.date;
  }

  /** Something was typed: the note saves itself after a pause. */
  edited(): void {
    this.cancelAutosave?.();
    this.cancelAutosave = this.ports.schedule(() => void this.autosave(), AUTOSAVE_MS);
  }

  /** Saves what an autosave keeps: an unfinished note as it is, the edits of a finished one as its draft. */
  autosave(): Promise<void> {
    this.cancelAutosave?.();
    this.cancelAutosave = null;
    return this.inTurn(async () => {
      if (!this.changed) return;
      if (this.finished) {
        const savedAt = await this.practice.notes.saveDraft(this.noteId!, { text: this.composed(), date: this.date, reason: this.draftReason });
        this.hasDraft = true;
        this.status = editorTexts.draftKept(timeOf(savedAt));
        return;
      }
      if (this.noteId === null && this.isEmpty) {
        this.status = noteTexts.empty;
        return;
      }
      await this.store(false);
    });
  }

  /**
   * Keeps what was typed, then runs `work` in the same turn: a lock that runs
   * here cannot come between the save and anything typed after it.
   */
  autosaveThen<T>(work: () => Promise<T>): Promise<T> {
    const done = this.autosave().then(work);
    this.queue = done.catch(() => undefined);
    return done;
  }

  /** Ctrl+S: saves the note; a finished one only with a reason. */
  save(): Promise<void> {
    this.cancelAutosave?.();
    return this.inTurn(async () => {
      if (this.finished) {
        await this.correct();
        return;
      }
      if (this.noteId === null && this.isEmpty) {
        this.status = noteTexts.empty;
        return;
      }
      await this.store(false);
    });
  }

  /** Ctrl+Enter: finishes the note; when parts are missing, only knowingly, with a comment. */
  finish(): Promise<void> {
    this.cancelAutosave?.();
    return this.inTurn(async () => {
      if (this.finished) {
        await this.correct();
        return;
      }
      try {
        await this.store(true);
      } catch (error) {
        if (!(error instanceof FieldError) || error.field !== "incomplete") throw error;
        const comment = await this.ports.askText({
          title: editorTexts.incompleteTitle,
          label: editorTexts.commentLabel,
          ok: editorTexts.commentOk,
          placeholder: error.message,
          required: true,
        });
        if (comment === null) {
          this.error = error.message;
          return;
        }
        await this.store(true, { close: { incomplete: comment } });
      }
      this.status = fillLabel(editorTexts.finished, this.practice.words);
      if (this.appointmentId !== null) this.nextStep = await this.practice.calendar.nextStep(this.appointmentId);
    });
  }

  /** The note's text as last saved; empty for a new note. */
  get savedText(): string {
    return this.stored?.text ?? "";
  }

  /** Whether a finished note holds edits not saved as a correction: kept as a draft, or typed since. */
  get pendingChanges(): boolean {
    return this.finished && (this.hasDraft || this.changed);
  }

  /** Drops the edits of a finished note, its kept draft included; the note stays as last saved. */
  discardChanges(): Promise<void> {
    this.cancelAutosave?.();
    this.cancelAutosave = null;
    return this.inTurn(async () => {
      if (this.noteId === null || this.stored === null) return;
      await this.practice.notes.deleteDraft(this.noteId);
      this.showText(this.stored.text, this.stored.date);
      this.draftReason = "";
      this.hasDraft = false;
      this.status = editorTexts.discarded;
    });
  }

  private async correct(): Promise<void> {
    if (!this.changed) {
      this.status = editorTexts.unchanged;
      return;
    }
    const reason = await this.ports.askText({
      title: editorTexts.reasonTitle,
      label: editorTexts.reasonLabel,
      ok: editorTexts.reasonOk,
      value: this.draftReason,
      required: true,
    });
    if (reason === null) return;
    await this.store(true, { reason });
    this.draftReason = "";
    this.versions = await this.practice.notes.versions(this.noteId!);
  }

  private async store(finished: boolean, extra: { reason?: string; close?: { incomplete: string } } = {}): Promise<void> {
    const text = this.composed();
    const id = await this.practice.notes.save({
      ...(this.noteId === null ? (this.joint ? { joint: true } : {}) : { id: this.noteId }),
      client_id: this.clientId,
      appointment_id: this.appointmentId,
      kind: this.kind,
      date: this.date,
      text,
      finished,
      ...extra,
    });
    this.noteId = id;
    this.finished = finished;
    this.hasDraft = false;
    this.stored = { text, date: this.date };
    this.status = editorTexts.saved(timeOf(localStamp(this.practice.clock.now())));
  }

  // One save at a time; a failure shows at its field or above the note, and the next save may still run.
  private inTurn(work: () => Promise<void>): Promise<void> {
    const run = this.queue.then(async () => {
      this.errors = {};
      this.error = "";
      try {
        await work();
      } catch (error) {
        // A refusal during an inspection belongs to the whole note, not to one of its fields.
        if (error instanceof FieldError && !["incomplete", "id", "inspection"].includes(error.field)) this.errors = { [error.field]: error.message };
        else this.error = error instanceof Error ? error.message : String(error);
      }
    });
    this.queue = run;
    return run;
  }

  /** The screen closes: pending typing is saved, then nothing of the note is kept here. */
  async close(): Promise<void> {
    if (this.cancelAutosave !== null) await this.autosave();
    await this.queue;
    this.parts = [];
    this.text = "";
    this.versions = [];
    this.stored = null;
  }
}
