// Where the genogram's people stand: parents a row above their children,
// people of one row side by side in the order they were added.
import type { GenogramLink, GenogramPerson } from "../../practice/care/card";

export interface Placed {
  readonly person: GenogramPerson;
  readonly x: number;
  readonly y: number;
}

export const CELL_WIDTH = 140;
export const ROW_HEIGHT = 110;

export function placePeople(people: readonly GenogramPerson[], links: readonly GenogramLink[]): Placed[] {
  const row = new Map(people.map((person) => [person.id, 0]));
  // A child sits one row below its lowest parent; partners share the lower row. Bounded passes end any cycle.
  for (let pass = 0; pass < people.length; pass += 1) {
    for (const link of links) {
      const from = row.get(link.from);
      const to = row.get(link.to);
      if (from === undefined || to === undefined) continue;
      if (link.kind === "parent" && to <= from) row.set(link.to, from + 1);
      if (link.kind !== "parent" && to !== from) row.set(from < to ? link.from : link.to, Math.max(from, to));
    }
  }
  const used = new Map<number, number>();
  return people.map((person) => {
    const level = row.get(person.id) ?? 0;
    const column = used.get(level) ?? 0;
    used.set(level, column + 1);
    return { person, x: column * CELL_WIDTH + CELL_WIDTH / 2, y: level * ROW_HEIGHT + 40 };
  });
}
