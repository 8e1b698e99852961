// The practitioner's continuing education and supervision entries.
import { transaction } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import { isDate } from "../local-time";
import type { RecordsScope } from "./records-scope";

export type EducationKind = "education" | "supervision";

export interface EducationEntry {
  readonly id: string;
  readonly kind: EducationKind;
  readonly date: string;
  readonly title: string;
  readonly hours: number;
  readonly credits: number;
  readonly person: string;
  readonly note: string;
  readonly created_at: string;
}

/** An entry as the form gives it; the kind is checked. */
export type EducationInput = Omit<EducationEntry, "id" | "kind" | "created_at"> & { readonly id?: string; readonly kind: string };

export const educationTexts = {
  kind: "Neznámy druh záznamu.",
  date: "Zadajte dátum.",
  hours: "Počet hodín zadajte od 0 do 1000.",
  credits: "Kredity zadajte od 0 do 1000.",
  title: "Vyplňte názov vzdelávania.",
  supervisionHours: "Zadajte počet hodín supervízie.",
};

const COLUMNS = "id, kind, date, title, hours, credits, person, note, created_at";
const inRange = (value: number) => Number.isFinite(value) && value >= 0 && value <= 1000;

export class Education {
  constructor(private readonly scope: RecordsScope) {}

  entries(kind: EducationKind | null = null): Promise<EducationEntry[]> {
    return kind === null
      ? this.scope.db.all<EducationEntry>(`SELECT ${COLUMNS} FROM education ORDER BY date DESC, created_at DESC`)
      : this.scope.db.all<EducationEntry>(`SELECT ${COLUMNS} FROM education WHERE kind = ? ORDER BY date DESC, created_at DESC`, [kind]);
  }

  async save(input: EducationInput): Promise<string> {
    this.scope.requireEditable();
    if (input.kind !== "education" && input.kind !== "supervision") throw new FieldError("kind", educationTexts.kind);
    if (!isDate(input.date)) throw new FieldError("date", educationTexts.date);
    if (!inRange(input.hours)) throw new FieldError("hours", educationTexts.hours);
    if (!inRange(input.credits)) throw new FieldError("credits", educationTexts.credits);
    const title = input.title.trim();
    if (input.kind === "education" && title === "") throw new FieldError("title", educationTexts.title);
    if (input.kind === "supervision" && !(input.hours > 0)) throw new FieldError("hours", educationTexts.supervisionHours);
    const credits = input.kind === "supervision" ? 0 : input.credits;
    const id = input.id ?? ulid(this.scope.clock);
    await transaction(this.scope.db, async (tx) => {
      const values = [input.kind, input.date, title, input.hours, credits, input.person.trim(), input.note.trim()];
      const changed = await tx.run("UPDATE education SET kind = ?, date = ?, title = ?, hours = ?, credits = ?, person = ?, note = ? WHERE id = ?", [...values, id]);
      if (changed === 0) {
        await tx.run("INSERT INTO education (kind, date, title, hours, credits, person, note, id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", [
          ...values,
          id,
          this.scope.stamp(),
        ]);
      }
      await this.scope.log(`${input.kind}.save`, null, `${input.date} · ${input.hours} h`, tx);
    });
    return id;
  }

  async remove(id: string): Promise<void> {
    this.scope.requireEditable();
    await this.scope.db.run("DELETE FROM education WHERE id = ?", [id]);
  }

  /** Per year the hours and credits (to 0.01) and the number of entries of each kind, newest year first. */
  async years(): Promise<{ year: string; hours: number; credits: number; education: number; supervision: number }[]> {
    const rows = await this.scope.db.all<{ year: string; hours: number; credits: number; education: number; supervision: number }>(
      `SELECT substr(date, 1, 4) AS year, round(sum(hours), 2) AS hours, round(sum(credits), 2) AS credits,
          sum(kind = 'education') AS education, sum(kind = 'supervision') AS supervision
        FROM education GROUP BY year ORDER BY year DESC`,
    );
    return rows;
  }
}
