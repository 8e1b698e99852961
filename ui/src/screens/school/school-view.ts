// What the school screens show derived from the records, without the DOM.
import type { ClientRow } from "../../practice/clients/client-row";

const collator = new Intl.Collator("sk", { numeric: true });

/** Pupils grouped by class, classes in natural order, pupils by name. */
export function classesOf(pupils: readonly ClientRow[]): { name: string; pupils: ClientRow[] }[] {
  const classes = new Map<string, ClientRow[]>();
  for (const pupil of pupils) {
    const name = pupil.class_name === "" ? "bez triedy" : pupil.class_name;
    classes.set(name, [...(classes.get(name) ?? []), pupil]);
  }
  return [...classes.entries()]
    .sort(([a], [b]) => collator.compare(a, b))
    .map(([name, members]) => ({ name, pupils: members.sort((a, b) => collator.compare(`${a.last_name} ${a.first_name}`, `${b.last_name} ${b.first_name}`)) }));
}
