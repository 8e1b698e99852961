// Names of client folders: whitespace collapsed, at most 80 characters, and
// compared among siblings without diacritics and case.

const MOST = 80;

export function folderName(name: string): string {
  return [...name.replace(/\s+/g, " ").trim()].slice(0, MOST).join("");
}

/** "Deti", "deti" and "DETÍ" share one key. */
export function nameKey(name: string): string {
  return folderName(name).normalize("NFD").replace(/\p{M}/gu, "").toLocaleLowerCase("sk");
}

const collator = new Intl.Collator("sk", { numeric: true });

export const byName = (a: { name: string }, b: { name: string }) => collator.compare(a.name, b.name);
