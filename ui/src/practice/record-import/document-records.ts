// A document's text cut into records: one per dated entry when it holds
// several ("Sedenie č. 3 zo dňa 12. 3. 2024", "- 14.3.2024"), else the whole
// text; each with its date, its kind, the texts that may name its client and
// the line that says where it came from.
import { shownDate } from "../journal/listing";
import type { NoteKind } from "../vocabulary";
import type { FoundRecord } from "./found-record";
import { folded } from "../../core/diacritics";
import { datesIn, fileNameDate, firstEventDate } from "./text-dates";

export interface DocumentFile {
  readonly name: string;
  /** Folder names from the nearest up to the one picked; none for files picked one by one. */
  readonly folders: readonly string[];
  /** Last modification, YYYY-MM-DD. */
  readonly modified: string;
}

interface TextPart {
  readonly text: string;
  /** The date of the line that opens the part. */
  readonly date: string | null;
}

const DATE_WITHIN = 40;
const PREAMBLE_CHARACTERS = 120;
const PREAMBLE_LINES = 2;

// What may stand before the date of a line that opens a record, compared in lower case without diacritics.
const DATE_LINE_LEAD = new RegExp(
  String.raw`^\s*(?:[-–—*•·>]+\s*|\(?\d{1,3}[.)]\s*)?` +
    String.raw`(?:(?:sedenie|stretnutie|zapis|konzultacia|kontakt|termin|datum|dna|den|session)\b\.?)?` +
    String.raw`(?:\s*c\.\s*\d+\.?)?(?:\s*(?:zo dna|dna|z)\b)?[\s:,.–—-]*$`,
);

/** The date a line opens a record with, or null when it is not such a line. */
export function dateLineDate(line: string): string | null {
  const first = datesIn(line)[0];
  if (first === undefined || first.index >= DATE_WITHIN) return null;
  return DATE_LINE_LEAD.test(folded(line).slice(0, first.index)) ? first.date : null;
}

/** The text cut at its date lines; the whole text when fewer than two lines open a record. */
export function splitRecords(text: string): TextPart[] {
  const lines = text.split(/\r\n|\r|\n/);
  const starts = lines.flatMap((line, index) => {
    const date = dateLineDate(line);
    return date === null ? [] : [{ index, date }];
  });
  if (starts.length < 2) return [{ text: text.trim(), date: null }];
  const parts = starts.map((start, i) => ({
    text: lines.slice(start.index, starts[i + 1]?.index ?? lines.length).join("\n").trim(),
    date: start.date,
  }));
  const preamble = lines.slice(0, starts[0]!.index).join("\n").trim();
  if (preamble === "") return parts;
  const [first, ...rest] = parts;
  if (preamble.length <= PREAMBLE_CHARACTERS && preamble.split("\n").length <= PREAMBLE_LINES) {
    return [{ text: `${preamble}\n${first!.text}`, date: first!.date }, ...rest];
  }
  return [{ text: preamble, date: first!.date }, ...parts];
}

const CLOSING = /zaverecn|ukoncenie spoluprace/;
const PLAN = /plan (?:terap|spoluprac|starostliv|intervenc|liecb)|(?:terapeuticky|individualny|poradensky) plan/;

function kindIn(text: string): NoteKind | null {
  const compared = folded(text).replace(/[_\s-]+/g, " ");
  if (compared.includes("anamn")) return "anamnesis";
  if (CLOSING.test(compared)) return "closing";
  if (PLAN.test(compared)) return "plan";
  return null;
}

/** The kind named by the file name, else by the record's opening 160 characters. */
export function recordKind(fileName: string, text: string): NoteKind {
  return kindIn(fileName) ?? kindIn(text.slice(0, 160)) ?? "note";
}

const NAME_LABEL = /^\s*(?:klientka|klient|meno a priezvisko|meno klienta|meno|pacientka|pacient|name)\s*:/;
const LABELLED_LINES = 30;

const withoutExtension = (name: string) => (name.lastIndexOf(".") > 0 ? name.slice(0, name.lastIndexOf(".")) : name);

/** The texts that may name the client, in the order they are tried. */
export function nameSources(text: string, file: DocumentFile): string[] {
  const lines = text.split(/\r\n|\r|\n/);
  const labelled = lines
    .slice(0, LABELLED_LINES)
    .filter((line) => NAME_LABEL.test(folded(line)))
    .map((line) => line.slice(line.indexOf(":") + 1).trim())
    .filter((name) => name !== "");
  const opening = lines.map((line) => line.trim()).filter((line) => line !== "").slice(0, 3).join("\n");
  return [...labelled, ...file.folders, withoutExtension(file.name), opening].filter((source) => source !== "");
}

/** The line an imported record opens with; the part is named only when the file gave several. */
export function importedPrefix(fileName: string, part: number, parts: number, today: string): string {
  const partText = parts > 1 ? `, časť ${part} z ${parts}` : "";
  return `[Prenesené zo súboru „${fileName}“${partText} dňa ${shownDate(today)}]`;
}

/** The records of one document's text. */
export function documentRecords(text: string, file: DocumentFile, today: string): FoundRecord[] {
  const parts = splitRecords(text).filter((part) => part.text !== "");
  const sources = nameSources(text, file);
  const named = fileNameDate(file.name);
  return parts.map((part, index) => ({
    source: file.name,
    date: part.date ?? named ?? firstEventDate(part.text) ?? file.modified,
    kind: recordKind(file.name, part.text),
    text: `${importedPrefix(file.name, index + 1, parts.length, today)}\n\n${part.text}`,
    nameSources: sources,
    attachments: [],
  }));
}
