// The work plan: items per month of a school year, plus its main tasks and
// whole-year tasks.
import { FieldError } from "../errors";
import { ulid } from "../ids";
import type { PracticeScope } from "../scope";
import { isPlanMonth } from "./school-year";
import { cut, requireSchool } from "./schools";

export interface PlanItem {
  readonly id: string;
  readonly month: string;
  readonly school_id: string | null;
  readonly activity: string;
  readonly partner: string;
  readonly output: string;
  readonly done: number;
  readonly created_at: string;
  readonly demo: number;
}

export interface PlanItemInput {
  readonly id?: string;
  readonly month: string;
  readonly school_id?: string | null;
  readonly activity: string;
  readonly partner?: string;
  readonly output?: string;
  readonly done?: boolean;
}

export const planTexts = {
  month: "Vyberte mesiac.",
  activity: "Vyplňte činnosť.",
  missing: "Položka plánu neexistuje.",
};

const COLUMNS = "id, month, school_id, activity, partner, output, done, created_at, demo";

export async function workPlan(scope: PracticeScope, months: readonly string[]): Promise<PlanItem[]> {
  if (months.length === 0) return [];
  const rows = await scope.db.all<PlanItem>(
    `SELECT ${COLUMNS} FROM work_plan WHERE month IN (SELECT value FROM json_each(?)) ORDER BY created_at, id`,
    [JSON.stringify(months)],
  );
  // By the months as given (main tasks, whole year, September …), then by creation.
  return rows.sort((a, b) => months.indexOf(a.month) - months.indexOf(b.month));
}

export async function savePlanItem(scope: PracticeScope, input: PlanItemInput, options: { readonly sample?: boolean } = {}): Promise<string> {
  scope.requireEditable();
  if (!isPlanMonth(input.month)) throw new FieldError("month", planTexts.month);
  const activity = cut(input.activity, 300);
  if (activity === "") throw new FieldError("activity", planTexts.activity);
  const schoolId = input.school_id === "" ? null : (input.school_id ?? null);
  await requireSchool(scope.db, schoolId);
  const values = [input.month, schoolId, activity, cut(input.partner, 200), cut(input.output, 200), input.done === true ? 1 : 0];
  if (input.id !== undefined) {
    const changed = await scope.db.run("UPDATE work_plan SET month = ?, school_id = ?, activity = ?, partner = ?, output = ?, done = ? WHERE id = ?", [
      ...values,
      input.id,
    ]);
    if (changed === 0) throw new FieldError("id", planTexts.missing);
    return input.id;
  }
  const id = ulid(scope.clock);
  await scope.db.run("INSERT INTO work_plan (id, month, school_id, activity, partner, output, done, created_at, demo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", [
    id,
    ...values,
    scope.stamp(),
    options.sample === true ? 1 : 0,
  ]);
  return id;
}

export async function setPlanDone(scope: PracticeScope, id: string, done: boolean): Promise<void> {
  scope.requireEditable();
  const changed = await scope.db.run("UPDATE work_plan SET done = ? WHERE id = ?", [done ? 1 : 0, id]);
  if (changed === 0) throw new FieldError("id", planTexts.missing);
}

export async function deletePlanItem(scope: PracticeScope, id: string): Promise<void> {
  scope.requireEditable();
  await scope.db.run("DELETE FROM work_plan WHERE id = ?", [id]);
}
