// One register record: its row, the input it is saved from, the checks of
// saving, and the items still missing before it can be transcribed.
import { FieldError } from "../errors";
import { isDate } from "../local-time";
import { activityCode } from "./codes";

export interface RegisterRecord {
  readonly id: string;
  readonly date: string;
  readonly employee: string;
  readonly client_id: string | null;
  readonly activity: string;
  readonly subkind: string;
  readonly minutes: number;
  readonly form: "individual" | "group";
  /** JSON array of the other children of a group record. */
  readonly group_ids: string;
  readonly participants: number;
  readonly kindergarten: number;
  readonly co_worker: string;
  readonly reason: string;
  readonly level: 3 | 4 | null;
  readonly appointment_id: string | null;
  readonly note_id: string | null;
  readonly transcribed_at: string | null;
  readonly created_at: string;
  readonly updated_at: string;
}

export const RECORD_COLUMNS =
  "id, date, employee, client_id, activity, subkind, minutes, form, group_ids, participants, kindergarten, co_worker, reason, level, appointment_id, note_id, transcribed_at, created_at, updated_at";

/** A record as it is saved: the other children as a list, the pre-school mark as a flag. */
export type RegisterInput = Omit<RegisterRecord, "id" | "group_ids" | "kindergarten" | "transcribed_at" | "created_at" | "updated_at"> & {
  readonly id?: string;
  readonly group_ids: readonly string[];
  readonly kindergarten: boolean;
};

export const registerTexts = {
  date: "Deň výkonu nie je platný.",
  minutes: "Trvanie zadajte v celých minútach (0 až 1440).",
  participants: "Počet účastníkov zadajte od 0 do 1000.",
  level: "Do EvuPP sa zapisujú len výkony podpornej úrovne 3. a 4. stupňa.",
  child: "Dieťa neexistuje.",
  reasonMissing: (item: string) => `Doplňte ${item}.`,
};

const within = (value: number, max: number) => Number.isInteger(value) && value >= 0 && value <= max;

/** The input as it is stored: texts trimmed, the other children unique and only in a group record. */
export function checkRecord(input: RegisterInput): RegisterInput {
  if (!isDate(input.date)) throw new FieldError("date", registerTexts.date);
  if (!within(input.minutes, 1440)) throw new FieldError("minutes", registerTexts.minutes);
  if (!within(input.participants, 1000)) throw new FieldError("participants", registerTexts.participants);
  if (input.level !== null && input.level !== 3 && input.level !== 4) throw new FieldError("level", registerTexts.level);
  const reason = input.reason.trim();
  const code = activityCode(input.activity);
  // A record of a code that needs a reason is not worth saving without one: it could not be transcribed.
  if (code?.reason === true && reason === "") throw new FieldError("reason", registerTexts.reasonMissing(reasonItem(input.activity)));
  const others = input.form === "group" ? [...new Set(input.group_ids)].filter((id) => id !== input.client_id) : [];
  return {
    ...input,
    employee: input.employee.trim(),
    subkind: input.subkind.trim(),
    co_worker: input.co_worker.trim(),
    reason,
    group_ids: others,
  };
}

const reasonItem = (activity: string) => (activity === "field" ? "dôvod výkonu" : "dôvod návštevy");

export function groupIds(record: Pick<RegisterRecord, "group_ids">): string[] {
  try {
    const parsed: unknown = JSON.parse(record.group_ids);
    return Array.isArray(parsed) ? parsed.filter((id): id is string => typeof id === "string") : [];
  } catch {
    return [];
  }
}

type Checked = Pick<RegisterInput, "date" | "employee" | "client_id" | "activity" | "minutes" | "form" | "reason" | "level"> & {
  readonly others: readonly string[];
};

/** What the record still lacks for the state register, in the register's order. */
export function missingItems(record: Checked): string[] {
  const missing: string[] = [];
  if (!isDate(record.date)) missing.push("deň výkonu");
  if (record.employee.trim() === "") missing.push("zamestnanec");
  const code = activityCode(record.activity);
  if (code === null) return [...missing, "druh výkonu"];
  const related = code.relation !== "none";
  if (related && record.client_id === null) missing.push("dieťa");
  // A report has no direct work, but the register still wants its time in sum.
  const report = record.activity === "report";
  if ((code.minutes || report) && !(record.minutes > 0)) missing.push(report ? "trvanie (súhrnne za správu)" : "trvanie priamej práce");
  if (record.form === "group" && related && record.others.length === 0) missing.push("klienti skupinovej činnosti");
  if (code.reason && record.reason.trim() === "") missing.push(reasonItem(record.activity));
  if (related && record.level === null) missing.push("podporná úroveň (3 alebo 4)");
  return missing;
}
