// Work of other subsystems that the controller runs at fixed points of its
// life. A step that fails is reported as a notice and the others still run.
//
// Steps not yet part of the program, by the point they plug into:
// - attached: the online service client; the centre's objects; refreshing
//   this computer's device description.
// - unlocked (after the daily backup): booking requests; the update check.
// - background, every five minutes: booking requests; the update check;
//   synchronisation; the practice-mode reminder; shared centre cases; queued
//   feedback.
// - beforeLeave, before a lock or a catalogue switch: waiting for a running
//   data replacement (synchronisation, restore).
// - backup: clearing raw key copies; the online upload.
// Also still to come, outside these points: installing updates; and the
// prompts of quick unlock and of its password check, which wait for a system
// that offers quick unlock.
import type { BackupStore } from "../practice/backup/backup-store";
import type { FileStore } from "../practice/files/file-store";
import { FileUpkeep } from "../practice/files/file-upkeep";
import { noteDocument } from "../practice/notes/note-document";
import type { Practice } from "../practice/practice";
import { BackupRoutine, type BackupRun, type RestoreTester, type RoutineSite } from "./backup-routine";
import { openNote } from "./open-note";
import { invoke } from "../core/invoke";
import type { NoticeLevel } from "./notices.svelte";
import { remindDuties, remindRetention } from "./records-reminders";
import { testRestore } from "../practice/backup/restore-test";

/** What a step may use of the controller. */
export interface UpkeepSite {
  /** Tells the user something the step found; a failure is thrown instead. */
  notify(text: string, level?: NoticeLevel): void;
  /** Runs a write of the program's own records, which alone is no reason for another backup. */
  uncounted(write: () => Promise<void>): Promise<void>;
}

export type UpkeepStep = (practice: Practice, site: UpkeepSite) => Promise<void>;

/** The archive a backup wrote. */
export interface WrittenArchive {
  readonly name: string;
  readonly contents: string;
}

export interface BackupWriter {
  /** Builds the practice's backup and writes it; a failure is thrown. */
  write(practice: Practice, run: BackupRun): Promise<WrittenArchive>;
}

export type BackupWriterMaker = (store: BackupStore, site: RoutineSite, restoreTest: RestoreTester | null) => BackupWriter;

export interface Upkeep {
  readonly attached: readonly UpkeepStep[];
  readonly unlocked: readonly UpkeepStep[];
  readonly background: readonly UpkeepStep[];
  /** A failure here stops a catalogue switch; a lock goes on regardless. */
  readonly beforeLeave: readonly UpkeepStep[];
  /** Makes the backup writer over the core's backup commands; null: the daily backup does nothing. */
  readonly backup: BackupWriterMaker | null;
  /** The restore test of the newest backup; null while the program has none. */
  readonly restoreTest: RestoreTester | null;
  /** Runs the lock itself right after a last save of the note being edited. */
  readonly saveThen: <T>(work: () => Promise<T>) => Promise<T>;
}

/** The outlines of the practice's session notes, for seeding which outlines new notes offer. */
async function sessionNoteOutlines(practice: Practice): Promise<string[]> {
  const notes = await practice.notes.opened();
  return notes.filter((note) => note.kind === "note").map((note) => noteDocument(note.text)?.template ?? "");
}

export const programUpkeep: Upkeep = {
  attached: [],
  unlocked: [
    async (practice) => {
      await practice.outlines.seedUse(() => sessionNoteOutlines(practice));
    },
    remindDuties,
  ],
  background: [remindDuties, remindRetention],
  beforeLeave: [() => openNote.saveNow()],
  backup: (store, site, restoreTest) => new BackupRoutine(store, restoreTest, site),
  restoreTest: (practice) => testRestore(practice, invoke),
  saveThen: (work) => openNote.saveThen(work),
};

/**
 * Once unlocked in the program: recordings past their date are deleted, then
 * the file store drops unlisted chunks and attachments still kept inside the
 * database move into it.
 */
export function fileUpkeep(store: FileStore): UpkeepStep {
  return async (practice) => {
    const files = new FileUpkeep(practice, store);
    await files.purgeRecordings();
    await files.upkeep();
  };
}
