// The list of pupils a school's director may ask for: who came, in which
// class, how many times and when; nothing of the work itself.
import { slovakDate } from "../calendar/wall-time";
import { csvTable } from "../exports/csv";
import type { PracticeScope } from "../scope";
import { schoolYearRange, type SchoolYear } from "./school-year";

export interface ListedPupil {
  readonly id: string;
  /** Last name, a space, first name. */
  readonly name: string;
  readonly class_name: string;
  readonly count: number;
  readonly dates: readonly string[];
}

const collator = new Intl.Collator("sk", { numeric: true });

/** Pupils (of one school, or all when null) with a done appointment in the school year, by class and name. */
export async function pupilList(scope: PracticeScope, year: SchoolYear, schoolId: string | null): Promise<ListedPupil[]> {
  const range = schoolYearRange(year);
  const rows = await scope.db.all<{ id: string; first_name: string; last_name: string; class_name: string; day: string }>(
    `SELECT c.id, c.first_name, c.last_name, c.class_name, substr(a.start, 1, 10) AS day
      FROM appointments a JOIN clients c ON c.id = a.client_id
      WHERE a.status = 'done' AND substr(a.start, 1, 10) BETWEEN ? AND ? AND (?3 IS NULL OR c.school_id = ?3)
      ORDER BY a.start`,
    [range.from, range.to, schoolId],
  );
  const pupils = new Map<string, { id: string; name: string; class_name: string; dates: string[] }>();
  for (const row of rows) {
    if (!scope.isVisible(row.id)) continue;
    const pupil = pupils.get(row.id) ?? { id: row.id, name: `${row.last_name} ${row.first_name}`.trim(), class_name: row.class_name, dates: [] };
    pupil.dates.push(row.day);
    pupils.set(row.id, pupil);
  }
  return [...pupils.values()]
    .map((pupil) => ({ ...pupil, count: pupil.dates.length }))
    .sort((a, b) => collator.compare(a.class_name, b.class_name) || collator.compare(a.name, b.name));
}

export function pupilListCsv(pupils: readonly ListedPupil[], withDates: boolean): string {
  const header = ["Meno", "Trieda", "Počet stretnutí", ...(withDates ? ["Dátumy"] : [])];
  return csvTable(
    header,
    pupils.map((pupil) => [pupil.name, pupil.class_name, pupil.count, ...(withDates ? [pupil.dates.map(slovakDate).join(", ")] : [])]),
  );
}

export function pupilListFileName(year: SchoolYear): string {
  return `zoznam-ziakov-${year.label.replaceAll("/", "-")}.csv`;
}

export const pupilListTexts = {
  question: (pluralGenitive: string) => `Vytvoriť zoznam ${pluralGenitive} pre riaditeľa?`,
  explanation: "Obsahuje mená, triedy a počty stretnutí – bez podrobností práce. Vytvorenie sa zapíše do denníka úkonov.",
  what: (withDates: boolean) => `mená a triedy žiakov a počty stretnutí so psychológom${withDates ? " s dátumami" : ""}`,
  hint: "Riaditeľovi ho radšej vytlačte alebo odovzdajte osobne.",
  logged: (label: string, school: string, count: number, withDates: boolean) =>
    `${label}, ${school}, ${count} žiakov${withDates ? ", s dátumami" : ""}`,
};
