// The file name an issued document is saved under: its title without
// diacritics, every run of other characters than letters and digits as one
// "-", lower case, at most 40 characters, then the day and ".html" (or the
// extension of another form of the same document).
import { slug } from "../files/file-names";

export function documentFileName(title: string, today: string, extension: "html" | "pdf" = "html"): string {
  const base = slug(title, 40);
  return `${base === "" ? "dokument" : base}-${today}.${extension}`;
}

/** What the saving warning says an issued document holds. */
export const documentContents = (genitive: string) => `meno ${genitive} a obsah dokumentu`;
