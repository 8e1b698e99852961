// The practice's data document as the leave package carries it: readable by
// anyone, so every note is plain text (a note along an outline keeps its
// parts beside it), and nothing that opens something else travels with it:
// no session token, no key, no link to the paired phone.
import type { DataDocument } from "../data-document/section";
import { isRow } from "../data-document/rows";
import { noteDocument, plainText } from "../notes/note-document";
import type { Row } from "../ports";
import { PRACTICE_KEY_SETTINGS } from "../settings/data-section";
import type { SettingKey } from "../settings/defaults";

export const PACKAGE_NOTE = "Balík na odchod – všetky údaje praxe v čitateľnej podobe (nešifrované).";

// Settings that are keys, tokens or links to this computer's services.
const WITHHELD_SETTINGS: readonly SettingKey[] = [
  ...PRACTICE_KEY_SETTINGS,
  "online_token",
  // A bearer token: whoever holds it reads the calendar feed.
  "feed_token",
  "updates_notice",
  "camera_link",
];

/** The document for `udaje/talvoris-data.json`; the exported document itself is left as it was. */
export function packageData(document: DataDocument): DataDocument {
  const { format, version, exportedAt, ...members } = document;
  const data: Record<string, unknown> = { format, version, exportedAt, note: PACKAGE_NOTE, ...members };
  if (isRow(members["settings"])) data["settings"] = withoutSettings(members["settings"]);
  if (Array.isArray(members["notes"])) data["notes"] = members["notes"].map((note: unknown) => (isRow(note) ? readableNote(note) : note));
  if (Array.isArray(members["note_versions"])) {
    data["note_versions"] = members["note_versions"].map((version: unknown) =>
      isRow(version) && typeof version["text"] === "string" ? { ...version, text: plainText(version["text"]) } : version,
    );
  }
  return data as DataDocument;
}

/** The file's text: indented by two spaces. */
export function packageJson(document: DataDocument): string {
  return JSON.stringify(packageData(document), null, 2);
}

function withoutSettings(settings: Row): Row {
  const copy = { ...settings };
  for (const key of WITHHELD_SETTINGS) delete copy[key];
  return copy;
}

function readableNote(note: Row): Row {
  const stored = typeof note["text"] === "string" ? note["text"] : "";
  const structured = noteDocument(stored);
  if (structured === null) return note;
  return {
    ...note,
    text: plainText(stored),
    template: structured.templateName === "" ? structured.template : structured.templateName,
    fields: structured.fields.map(({ id, label, value }) => ({ id, label, value })),
    free_text: structured.text,
    ...(structured.psychotherapy === undefined ? {} : { psychotherapy: structured.psychotherapy }),
  };
}
