// The schools a school practice or a centre serves.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import type { PracticeScope } from "../scope";

export interface SchoolRow {
  readonly id: string;
  readonly name: string;
  readonly address: string;
  readonly created_at: string;
  readonly demo: number;
  /** 0 = guessed from the name. */
  readonly last_grade: number;
}

export interface SchoolInput {
  readonly id?: string;
  readonly name: string;
  readonly address?: string;
  readonly last_grade?: number;
}

export const schoolTexts = {
  name: "Vyplňte názov školy.",
  lastGrade: "Posledný ročník zadajte od 1 až 13.",
  inUse: "Škola má žiakov, skupiny alebo žiadosti – zmazať sa nedá. Premenovať ju môžete.",
  missing: "Škola neexistuje.",
};

const NAME_LENGTH = 120;
const ADDRESS_LENGTH = 200;

/** Trimmed and cut to a number of characters (not UTF-16 units). */
export function cut(text: string | null | undefined, length: number): string {
  return [...(text ?? "").trim()].slice(0, length).join("");
}

export function schools(db: Connection): Promise<SchoolRow[]> {
  return db.all<SchoolRow>("SELECT id, name, address, created_at, demo, last_grade FROM schools ORDER BY name COLLATE NOCASE, id");
}

export async function requireSchool(db: Connection, id: string | null | undefined): Promise<void> {
  if (id === null || id === undefined || id === "") return;
  const [row] = await db.all("SELECT 1 FROM schools WHERE id = ?", [id]);
  if (row === undefined) throw new FieldError("school_id", schoolTexts.missing);
}

export async function saveSchool(scope: PracticeScope, input: SchoolInput): Promise<string> {
  scope.requireEditable();
  const name = cut(input.name, NAME_LENGTH);
  if (name === "") throw new FieldError("name", schoolTexts.name);
  // Empty means "guess from the name"; anything given must be a grade of 1 to 13.
  const lastGrade = input.last_grade ?? 0;
  if (!Number.isInteger(lastGrade) || lastGrade < 0 || lastGrade > 13) throw new FieldError("last_grade", schoolTexts.lastGrade);
  const address = cut(input.address, ADDRESS_LENGTH);
  const id = input.id ?? ulid(scope.clock);
  await transaction(scope.db, async (tx) => {
    const changed = await tx.run("UPDATE schools SET name = ?, address = ?, last_grade = ? WHERE id = ?", [name, address, lastGrade, id]);
    if (changed === 0) {
      if (input.id !== undefined) throw new FieldError("id", schoolTexts.missing);
      await tx.run("INSERT INTO schools (id, name, address, last_grade, created_at) VALUES (?, ?, ?, ?, ?)", [id, name, address, lastGrade, scope.stamp()]);
    }
    await scope.log("school.save", null, name, tx);
  });
  return id;
}

/** Refuses a school that pupils, groups or requests refer to: its name is all they keep of it. */
export async function requireUnused(db: Connection, id: string): Promise<void> {
  const [used] = await db.all(
    `SELECT 1 WHERE EXISTS (SELECT 1 FROM clients WHERE school_id = ?1) OR EXISTS (SELECT 1 FROM groups WHERE school_id = ?1)
      OR EXISTS (SELECT 1 FROM school_requests WHERE school_id = ?1)`,
    [id],
  );
  if (used !== undefined) throw new FieldError("id", schoolTexts.inUse);
}

export async function deleteSchool(scope: PracticeScope, id: string): Promise<void> {
  scope.requireEditable();
  await transaction(scope.db, async (tx) => {
    await requireUnused(tx, id);
    const deleted = await tx.run("DELETE FROM schools WHERE id = ?", [id]);
    if (deleted === 0) throw new FieldError("id", schoolTexts.missing);
  });
}
