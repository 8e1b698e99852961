// The table a centre copies into the state register, one line per record.
// Columns whose value is the same on every line are not repeated on each of
// them: they are named once above the table, and a column empty everywhere
// is left out altogether. Copies and files keep every column.
import { slovakDate } from "../calendar/wall-time";
import { activityCode, activityLabel, FORM_LABELS, meetings } from "./codes";
import { groupIds, type RegisterRecord } from "./register-record";

export const TRANSCRIPTION_HEADER = [
  "Deň",
  "Zamestnanec",
  "Dieťa",
  "Druh výkonu",
  "Trvanie (min)",
  "Forma",
  "Klienti skupinovej činnosti",
  "Spolurealizátor",
  "Dôvod",
  "Podporná úroveň",
] as const;

/** Employee, other children, co-worker, reason and level: shown only where they tell the lines apart. */
const OPTIONAL_COLUMNS: ReadonlySet<number> = new Set([1, 6, 7, 8, 9]);

const NONE = "–";

export interface TranscriptionLine {
  readonly id: string;
  /** One cell per header column. */
  readonly cells: readonly string[];
}

export interface TranscriptionTable {
  readonly lines: readonly TranscriptionLine[];
  /** The header columns shown, by index. */
  readonly shown: readonly number[];
  /** Columns left out because every line has the same value in them. */
  readonly constants: readonly { column: string; value: string }[];
}

/** A client's name by id; "" when the client is not known. */
export type NameOf = (clientId: string) => string;

export function transcriptionCells(record: RegisterRecord, nameOf: NameOf): string[] {
  const code = activityCode(record.activity);
  const counted = meetings(record.activity, record.minutes, record.kindergarten === 1);
  const child = record.client_id === null ? "" : nameOf(record.client_id);
  const others = groupIds(record).map(nameOf).filter((name) => name !== "");
  return [
    slovakDate(record.date),
    record.employee || NONE,
    child !== "" ? child : record.participants > 0 ? `${record.participants} účastníkov` : NONE,
    activityLabel(record.activity, record.subkind),
    code?.minutes === false && record.minutes === 0 ? NONE : String(record.minutes),
    FORM_LABELS[record.form] + (code?.counted === true && record.minutes > 0 ? ` · ${counted} stretn.` : ""),
    others.length > 0 ? others.join(", ") : NONE,
    record.co_worker || NONE,
    record.reason || NONE,
    record.level === null ? NONE : `${record.level}. stupeň`,
  ];
}

const byDateEmployeeCreation = (a: RegisterRecord, b: RegisterRecord) =>
  a.date.localeCompare(b.date) || a.employee.localeCompare(b.employee, "sk") || a.created_at.localeCompare(b.created_at);

export function transcriptionTable(records: readonly RegisterRecord[], nameOf: NameOf): TranscriptionTable {
  const lines = [...records].sort(byDateEmployeeCreation).map((record) => ({ id: record.id, cells: transcriptionCells(record, nameOf) }));
  const shown: number[] = [];
  const constants: { column: string; value: string }[] = [];
  TRANSCRIPTION_HEADER.forEach((column, index) => {
    const values = new Set(lines.map((line) => line.cells[index]));
    if (!OPTIONAL_COLUMNS.has(index) || values.size > 1) {
      shown.push(index);
      return;
    }
    const [only] = values;
    if (only !== undefined && only !== NONE) constants.push({ column, value: only });
  });
  return { lines, shown, constants };
}

/** The copy for the state register: tab between cells, LF between lines; the whole table with its header. */
export function transcriptionCopy(lines: readonly TranscriptionLine[], withHeader: boolean): string {
  const rows = lines.map((line) => line.cells.map(plainCell).join("\t"));
  return (withHeader ? [TRANSCRIPTION_HEADER.join("\t"), ...rows] : rows).join("\n");
}

// A tab or a line break inside a typed reason would break the pasted table apart.
const plainCell = (cell: string) => cell.replace(/[\t\r\n]+/g, " ");
