// What an import source (documents, a JEX archive) hands to the import
// wizard: records found with the texts that may name their client. Matching
// them to clients here and writing them happen once, for every source.
import type { NoteKind } from "../vocabulary";

/** A file carried along with a record, as the source held it. */
export interface FoundAttachment {
  readonly name: string;
  readonly mime: string;
  readonly bytes: Uint8Array;
}

export interface FoundRecord {
  /** Shown to the user: the file name, or the notebook and note title. */
  readonly source: string;
  /** YYYY-MM-DD. */
  readonly date: string;
  readonly kind: NoteKind;
  /** The text as it will be stored, any "[Prenesené …]" prefix included. */
  readonly text: string;
  /** Texts that may name the client, in the order they are tried. */
  readonly nameSources: readonly string[];
  readonly attachments: readonly FoundAttachment[];
}

/** The records one source yielded, and the files it could not read. */
export interface FoundRecords {
  readonly records: readonly FoundRecord[];
  /** One line a file: its name and the Slovak reason. */
  readonly problems: readonly string[];
}
