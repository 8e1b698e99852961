// Rows of the notes table and the texts shown around notes.
import type { NoteKind } from "../vocabulary";

export const noteTexts = {
  missing: "Zápis neexistuje.",
  date: "Zadajte dátum.",
  appointment: "Termín už neexistuje.",
  reason: "Zápis je uzavretý – uveďte dôvod opravy. Pôvodné znenie ostane v histórii opráv.",
  continued: "pokračovanie v rozpracovanom zápise",
  empty: "Prázdny zápis sa neukladá – najprv niečo napíšte.",
  noPartner: "Spoločný zápis potrebuje partnera (v termíne alebo v údajoch klienta).",
  jointDetail: "spoločný zápis s partnerom",
  incomplete: (missing: readonly string[]) =>
    `V zápise chýba: ${missing.join(", ")}. Doplňte to, alebo zápis uzavrite vedome s poznámkou.`,
  closedWithout: (missing: readonly string[]) => `vedome uzavretý bez: ${missing.join(", ")}`,
};

/** A note without its sealed text. */
export interface NoteRow {
  readonly id: string;
  readonly client_id: string;
  readonly appointment_id: string | null;
  readonly kind: NoteKind;
  readonly date: string;
  readonly finished: number;
  readonly created_at: string;
  readonly updated_at: string;
  readonly joint_id: string | null;
  readonly key_gen: number;
}

export interface OpenedNote extends NoteRow {
  readonly text: string;
}

/** What a note's journal detail adds when the save finished it: "note · uzavretý". */
export const CLOSED_DETAIL = " · uzavretý";

/** A note that waits to be continued: unfinished, or finished with a kept correction (`draft_saved_at`). */
export interface NoteInProgress {
  readonly id: string;
  readonly kind: NoteKind;
  readonly date: string;
  readonly finished: number;
  readonly draft_saved_at: string | null;
}

export const NOTE_COLUMNS = "id, client_id, appointment_id, kind, date, finished, created_at, updated_at, joint_id, key_gen";

export interface NoteInput {
  /** Absent for a new note. */
  readonly id?: string;
  readonly client_id: string;
  readonly appointment_id?: string | null;
  readonly kind: NoteKind;
  readonly date: string;
  readonly text: string;
  readonly finished: boolean;
  /** Why a finished note is corrected. */
  readonly reason?: string;
  /** A new note for both clients of a couple. */
  readonly joint?: boolean;
  /** Finishing knowingly without some mandatory parts, with a comment why. */
  readonly close?: { readonly incomplete: string };
}

export interface NoteVersion {
  readonly id: string;
  readonly note_id: string;
  readonly client_id: string;
  readonly version: number;
  readonly date: string;
  readonly finished: number;
  readonly saved_at: string;
  readonly replaced_at: string;
  readonly text: string;
  readonly reason: string;
}

export interface NoteDraft {
  readonly text: string;
  readonly date: string;
  readonly reason: string;
  readonly saved_at: string;
}

export interface NoteClosing {
  readonly missing: string[];
  readonly note: string;
  readonly closed_at: string;
}
