// The file name an issued document is saved under: its title without
// diacritics, every run of other characters than letters and digits as one
// "-", lower case, at most 40 characters, then the day and ".html".

export function documentFileName(title: string, today: string): string {
  const base = title
    .normalize("NFD")
    .replace(/\p{M}/gu, "")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, 40)
    .replace(/-+$/, "");
  return `${base === "" ? "dokument" : base}-${today}.html`;
}

/** What the saving warning says an issued document holds. */
export const documentContents = (genitive: string) => `meno ${genitive} a obsah dokumentu`;
