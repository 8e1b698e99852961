// The work statement: sessions and hours of a period, only from the
// calendar and never from what the notes say, as tables that the CSV (and
// later the spreadsheet and the printed form) are written from.
import { csvFile, csvLine } from "../exports/csv";
import { xlsx } from "../exports/xlsx/xlsx";
import type { PracticeScope } from "../scope";
import type { NamedAppointment } from "./appointments";
import { addDays, daysInMonth } from "./wall-time";

export const statementTexts = {
  title: "Pracovný výkaz",
  sessions: (session: string) => `Uskutočnené ${session === "sedenie" ? "sedenia" : "stretnutia"}`,
  sessionsColumn: (session: string) => (session === "sedenie" ? "Sedenia" : "Stretnutia"),
  hours: "Odpracovaný čas (hod.)",
  noShows: "Neprišiel",
  cancelled: "Zrušené",
  byKind: "Podľa druhu",
  byFolder: "Podľa skupiny",
  byClient: "Podľa klienta",
  kind: "Druh činnosti",
  folder: "Skupina",
  client: "Klient",
  minutes: "Minúty",
  hoursColumn: "Hodiny",
  summary: "Súhrn",
  other: "iné",
  noFolder: "bez skupiny",
  unknownFolder: "skupina",
  deletedClient: "zmazaný klient",
};

export type StatementPeriod = "this-month" | "last-month" | "this-year" | "school-year";

export const PERIOD_LABELS: Readonly<Record<StatementPeriod, string>> = {
  "this-month": "Tento mesiac",
  "last-month": "Minulý mesiac",
  "this-year": "Tento rok",
  "school-year": "Školský rok",
};

/** The first and last day of a named period around `today`. */
export function periodDays(period: StatementPeriod, today: string): { from: string; to: string } {
  const year = Number(today.slice(0, 4));
  const month = Number(today.slice(5, 7));
  const monthStart = (y: number, m: number) => `${y}-${String(m).padStart(2, "0")}-01`;
  const monthEnd = (y: number, m: number) => `${y}-${String(m).padStart(2, "0")}-${daysInMonth(y, m)}`;
  switch (period) {
    case "this-month":
      return { from: monthStart(year, month), to: monthEnd(year, month) };
    case "last-month": {
      const [y, m] = month === 1 ? [year - 1, 12] : [year, month - 1];
      return { from: monthStart(y, m), to: monthEnd(y, m) };
    }
    case "this-year":
      return { from: `${year}-01-01`, to: `${year}-12-31` };
    case "school-year": {
      const first = month >= 9 ? year : year - 1;
      return { from: `${first}-09-01`, to: `${first + 1}-08-31` };
    }
  }
}

export interface StatementTable {
  readonly name: string;
  readonly header: readonly string[];
  readonly rows: readonly (readonly (string | number)[])[];
}

export interface WorkStatement {
  readonly from: string;
  readonly to: string;
  readonly sessions: number;
  readonly minutes: number;
  readonly noShows: number;
  readonly cancelled: number;
  readonly tables: readonly StatementTable[];
  readonly fileName: string;
}

const collator = new Intl.Collator("sk", { sensitivity: "base", numeric: true });

const hours = (minutes: number) => Math.round((minutes / 60) * 100) / 100;

/** "3 h 20 min", "45 min" */
export function durationText(minutes: number): string {
  const whole = Math.floor(minutes / 60);
  const rest = minutes % 60;
  if (whole === 0) return `${rest} min`;
  return rest === 0 ? `${whole} h` : `${whole} h ${rest} min`;
}

interface Tally {
  label: string;
  folder: string;
  sessions: number;
  minutes: number;
}

function tallied(rows: readonly NamedAppointment[], key: (row: NamedAppointment) => string, folder: (row: NamedAppointment) => string): Tally[] {
  const tallies = new Map<string, Tally>();
  for (const row of rows) {
    const label = key(row);
    const tally = tallies.get(label) ?? { label, folder: folder(row), sessions: 0, minutes: 0 };
    tally.sessions += 1;
    tally.minutes += row.minutes;
    tallies.set(label, tally);
  }
  return [...tallies.values()];
}

export interface StatementOptions {
  readonly from: string;
  readonly to: string;
  readonly names: boolean;
  /** The label of an appointment kind for the practice's mode. */
  readonly kindLabel: (kind: string) => string;
  /** The folder path of a client, or null for a client in no folder. */
  readonly folderOf?: (clientId: string) => string | null;
}

/** The statement of the appointments given (those of the period, of one folder's clients when chosen). */
export function workStatement(scope: Pick<PracticeScope, "words">, appointments: readonly NamedAppointment[], options: StatementOptions): WorkStatement {
  const done = appointments.filter((row) => row.status === "done");
  const minutes = done.reduce((sum, row) => sum + row.minutes, 0);
  const noShows = appointments.filter((row) => row.status === "no_show").length;
  const cancelled = appointments.filter((row) => row.status === "cancelled").length;
  const session = scope.words.session;
  const folderOf = (row: NamedAppointment) => options.folderOf?.(row.client_id) ?? statementTexts.noFolder;
  const numbers = (tally: Tally) => [tally.sessions, tally.minutes, hours(tally.minutes)];
  const byKind = tallied(done, (row) => (row.kind === "" ? statementTexts.other : options.kindLabel(row.kind)), folderOf).sort(
    (a, b) => b.minutes - a.minutes || b.sessions - a.sessions || collator.compare(a.label, b.label),
  );
  const byFolder = tallied(done, folderOf, folderOf).sort(
    (a, b) => Number(a.label === statementTexts.noFolder) - Number(b.label === statementTexts.noFolder) || collator.compare(a.label, b.label),
  );
  const clientLabel = (row: NamedAppointment) => (row.last_name === undefined ? statementTexts.deletedClient : `${row.last_name} ${row.first_name}`);
  const byClient = tallied(done, clientLabel, folderOf).sort((a, b) => collator.compare(a.label, b.label));
  const column = statementTexts.sessionsColumn(session);
  const tables: StatementTable[] = [
    {
      name: statementTexts.summary,
      header: [statementTexts.title, `${options.from} – ${options.to}`],
      rows: [
        [statementTexts.sessions(session), done.length],
        [statementTexts.hours, hours(minutes)],
        [statementTexts.noShows, noShows],
        [statementTexts.cancelled, cancelled],
      ],
    },
    { name: statementTexts.byKind, header: [statementTexts.kind, column, statementTexts.minutes, statementTexts.hoursColumn], rows: byKind.map((t) => [t.label, ...numbers(t)]) },
    { name: statementTexts.byFolder, header: [statementTexts.folder, column, statementTexts.minutes, statementTexts.hoursColumn], rows: byFolder.map((t) => [t.label, ...numbers(t)]) },
  ];
  if (options.names) {
    tables.push({
      name: statementTexts.byClient,
      header: [statementTexts.client, statementTexts.folder, column, statementTexts.minutes, statementTexts.hoursColumn],
      rows: byClient.map((t) => [t.label, t.folder, ...numbers(t)]),
    });
  }
  return { from: options.from, to: options.to, sessions: done.length, minutes, noShows, cancelled, tables, fileName: `pracovny-vykaz-${options.from}-${options.to}` };
}

const decimal = (value: string | number) => (typeof value === "number" ? String(value).replace(".", ",") : value);

/** One byte-order mark, then each table under a line with its name, tables separated by an empty line. */
export function statementCsv(statement: WorkStatement): string {
  const line = (cells: readonly (string | number)[]) => csvLine(cells.map(decimal));
  return csvFile([statement.tables.map((table) => line([table.name]) + line(table.header) + table.rows.map(line).join("")).join("\r\n")]);
}

/** One sheet per table, its header as the bold first row. */
export function statementXlsx(statement: WorkStatement, modified: Date): Uint8Array {
  return xlsx(statement.tables.map((table) => ({ name: table.name, rows: [table.header, ...table.rows] })), modified);
}

/** What the saved statement holds, for the warning before it leaves the program. */
export function statementContents(names: boolean): string {
  return names ? "mená klientov s počtom sedení a odpracovaným časom" : "počty sedení a odpracovaný čas (bez mien klientov)";
}

/** The range of appointment starts a period covers, both days inclusive. */
export const periodRange = (from: string, to: string) => ({ from: `${from}T00:00`, to: `${addDays(to, 1)}T00:00` });
