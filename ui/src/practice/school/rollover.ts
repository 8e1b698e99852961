// The yearly class rollover: every active pupil moves up one class, those in
// their school's last grade leave it. The previous class of every changed
// pupil is kept, so that the rollover can be undone exactly, and an undo that
// would overwrite a later change of a pupil is refused.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import type { PracticeScope } from "../scope";
import { readSettings, storeSettings } from "../settings/store";
import { finishesSchool, lastGrade, nextClass, parseClass } from "./class-names";
import { schoolYearOf, type SchoolYear } from "./school-year";
import { cut } from "./schools";

export type Suggestion = "advance" | "leave" | "repeat";

export interface RolloverPupil {
  readonly id: string;
  /** Last name, a space, first name. */
  readonly name: string;
  readonly school_id: string | null;
  readonly school: string;
  readonly from: string;
  readonly suggestion: Suggestion;
  /** The class one grade up; null when the pupil leaves or the class is not understood. */
  readonly to: string | null;
}

/** What the user decided for one pupil: a new class, or leaving the school. */
export interface RolloverChoice {
  readonly id: string;
  /** The class the plan was made for: a pupil changed since is left alone. */
  readonly from: string;
  readonly to: string | null;
  readonly close: boolean;
}

/** One change made, with the class before it. */
export interface RolloverChange {
  readonly id: string;
  readonly from: string;
  readonly to: string;
  readonly closed: boolean;
}

export interface LastRollover {
  readonly at: string;
  readonly year: string;
  readonly changes: readonly RolloverChange[];
}

export interface RolloverResult {
  readonly moved: number;
  readonly closed: number;
  /** Pupils who were to leave but have planned appointments. */
  readonly skipped: readonly string[];
}

export const LEFT_SCHOOL = "odišiel zo školy";
const CLASS_LENGTH = 20;

export const rolloverTexts = {
  nothing: "Nie je čo vrátiť – posun tried sa ešte nerobil alebo je už vrátený.",
  changedSince: (people: string, names: readonly string[]) =>
    `Posun tried sa nedá vrátiť – títo ${people} sa po ňom zmenili: ${names.join(", ")}. ` +
    "Vrátením by sa ich neskoršia zmena stratila; triedu im upravte ručne v karte.",
  classChange: (from: string, to: string) => `${from} → ${to}`,
  classRestored: (from: string) => `${from} (vrátené)`,
  applied: (year: string, moved: number, closed: number) => `${year}: posunutí ${moved}, odišli ${closed}`,
  undone: (year: string, count: number) => `${year}: vrátené ${count}`,
};

interface PupilRow {
  id: string;
  first_name: string;
  last_name: string;
  school_id: string | null;
  school_name: string | null;
  last_grade: number | null;
  class_name: string;
}

const collator = new Intl.Collator("sk", { sensitivity: "base", numeric: true });

export async function rolloverPlan(scope: PracticeScope): Promise<RolloverPupil[]> {
  const rows = await scope.db.all<PupilRow>(
    `SELECT c.id, c.first_name, c.last_name, c.school_id, s.name AS school_name, s.last_grade, c.class_name
      FROM clients c LEFT JOIN schools s ON s.id = c.school_id
      WHERE c.status = 'active' AND c.class_name <> ''`,
  );
  return rows
    .filter((row) => scope.isVisible(row.id))
    .map((row) => planOf(row))
    .sort((a, b) => collator.compare(a.school, b.school) || collator.compare(a.from, b.from) || collator.compare(a.name, b.name));
}

function planOf(row: PupilRow): RolloverPupil {
  const base = {
    id: row.id,
    name: `${row.last_name} ${row.first_name}`.trim(),
    school_id: row.school_id,
    school: row.school_name ?? "",
    from: row.class_name,
  };
  const parsed = parseClass(row.class_name);
  // A class not understood (grade 0 among them) stays as it is; the user sees it in the list.
  if (parsed === null) return { ...base, suggestion: "repeat", to: null };
  const last = lastGrade({ name: row.school_name ?? "", last_grade: row.last_grade ?? 0 });
  const to = nextClass(row.class_name);
  if (finishesSchool(parsed, last) || to === null) return { ...base, suggestion: "leave", to: null };
  return { ...base, suggestion: "advance", to };
}

/** Whether the rollover should be offered: 1 September to 15 October, once per school year. */
export function rolloverDue(scope: PracticeScope): boolean {
  const today = scope.today();
  const monthDay = today.slice(5);
  if (monthDay < "09-01" || monthDay > "10-15") return false;
  return scope.current.school_rollover_offered !== schoolYearOf(today).label;
}

/** Remembers that this school year's rollover was offered. */
export async function markRolloverOffered(scope: PracticeScope): Promise<void> {
  scope.requireEditable();
  await storeSettings(scope.db, { school_rollover_offered: schoolYearOf(scope.today()).label });
  await scope.reload();
}

export function lastRollover(stored: string): LastRollover | null {
  if (stored === "") return null;
  try {
    const parsed = JSON.parse(stored) as Partial<LastRollover>;
    if (typeof parsed.at !== "string" || typeof parsed.year !== "string" || !Array.isArray(parsed.changes)) return null;
    const changes = parsed.changes.filter(
      (change): change is RolloverChange =>
        typeof change?.id === "string" && typeof change.from === "string" && typeof change.to === "string" && typeof change.closed === "boolean",
    );
    return { at: parsed.at, year: parsed.year, changes };
  } catch {
    return null;
  }
}

export async function applyRollover(scope: PracticeScope, choices: readonly RolloverChoice[]): Promise<RolloverResult> {
  scope.requireEditable();
  const year: SchoolYear = schoolYearOf(scope.today());
  const result = await transaction(scope.db, async (tx) => {
    const changes: RolloverChange[] = [];
    const skipped: string[] = [];
    for (const choice of choices) {
      const pupil = await activePupil(tx, choice.id);
      if (pupil === null || pupil.class_name !== choice.from) continue;
      if (choice.close) {
        if (await hasPlannedAppointments(tx, choice.id, scope.stamp())) {
          skipped.push(`${pupil.last_name} ${pupil.first_name}`.trim());
          continue;
        }
        await tx.run("UPDATE clients SET status = 'closed', closed_at = ?, closing_reason = ? WHERE id = ?", [scope.today(), LEFT_SCHOOL, choice.id]);
        await scope.log("client.close", choice.id, LEFT_SCHOOL, tx);
        changes.push({ id: choice.id, from: pupil.class_name, to: pupil.class_name, closed: true });
        continue;
      }
      const to = cut(choice.to, CLASS_LENGTH);
      if (to === "" || to === pupil.class_name) continue;
      await tx.run("UPDATE clients SET class_name = ? WHERE id = ?", [to, choice.id]);
      await scope.log("client.class", choice.id, rolloverTexts.classChange(pupil.class_name, to), tx);
      changes.push({ id: choice.id, from: pupil.class_name, to, closed: false });
    }
    const stored: LastRollover = { at: scope.stamp(), year: year.label, changes };
    await storeSettings(tx, {
      school_rollover: changes.length === 0 ? "" : JSON.stringify(stored),
      school_rollover_offered: year.label,
    });
    const closed = changes.filter((change) => change.closed).length;
    await scope.log("school.rollover", null, rolloverTexts.applied(year.label, changes.length - closed, closed), tx);
    return { moved: changes.length - closed, closed, skipped };
  });
  await scope.reload();
  return result;
}

export async function undoRollover(scope: PracticeScope): Promise<number> {
  scope.requireEditable();
  const count = await transaction(scope.db, async (tx) => {
    const last = lastRollover((await readSettings(tx)).school_rollover);
    if (last === null || last.changes.length === 0) throw new FieldError("school_rollover", rolloverTexts.nothing);
    const changedSince: string[] = [];
    const present: { change: RolloverChange; pupil: PupilState }[] = [];
    for (const change of last.changes) {
      const pupil = await pupilState(tx, change.id);
      // A pupil deleted since has nothing left to restore.
      if (pupil === null) continue;
      if (!stillHolds(change, pupil)) changedSince.push(`${pupil.last_name} ${pupil.first_name}`.trim());
      else present.push({ change, pupil });
    }
    if (changedSince.length > 0) throw new FieldError("school_rollover", rolloverTexts.changedSince(scope.words.many.nom, changedSince.sort(collator.compare)));
    for (const { change } of present) {
      if (change.closed) {
        await tx.run("UPDATE clients SET status = 'active', closed_at = NULL, closing_reason = '' WHERE id = ?", [change.id]);
        await scope.log("client.reopen", change.id, "", tx);
      } else {
        await tx.run("UPDATE clients SET class_name = ? WHERE id = ?", [change.from, change.id]);
        await scope.log("client.class", change.id, rolloverTexts.classRestored(change.from), tx);
      }
    }
    await storeSettings(tx, { school_rollover: "" });
    await scope.log("school.rollover-undo", null, rolloverTexts.undone(last.year, present.length), tx);
    return present.length;
  });
  await scope.reload();
  return count;
}

interface PupilState {
  first_name: string;
  last_name: string;
  class_name: string;
  status: string;
  closing_reason: string;
}

async function pupilState(tx: Connection, id: string): Promise<PupilState | null> {
  const [row] = await tx.all<PupilState>("SELECT first_name, last_name, class_name, status, closing_reason FROM clients WHERE id = ?", [id]);
  return row ?? null;
}

async function activePupil(tx: Connection, id: string): Promise<PupilState | null> {
  const pupil = await pupilState(tx, id);
  return pupil?.status === "active" ? pupil : null;
}

function stillHolds(change: RolloverChange, pupil: PupilState): boolean {
  if (pupil.class_name !== change.to) return false;
  return change.closed ? pupil.status === "closed" && pupil.closing_reason === LEFT_SCHOOL : pupil.status === "active";
}

async function hasPlannedAppointments(tx: Connection, id: string, now: string): Promise<boolean> {
  const [row] = await tx.all(
    "SELECT 1 FROM appointments WHERE (client_id = ? OR partner_id = ?) AND status = 'planned' AND start >= ? LIMIT 1",
    [id, id, now],
  );
  return row !== undefined;
}
