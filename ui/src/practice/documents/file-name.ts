// The file name an issued document is saved under: its title without
// diacritics, every run of other characters than letters and digits as one
// "-", lower case, at most 40 characters, then the day and ".html".
import { slug } from "../files/file-names";

export function documentFileName(title: string, today: string): string {
  const base = slug(title, 40);
  return `${base === "" ? "dokument" : base}-${today}.html`;
}

/** What the saving warning says an issued document holds. */
export const documentContents = (genitive: string) => `meno ${genitive} a obsah dokumentu`;
