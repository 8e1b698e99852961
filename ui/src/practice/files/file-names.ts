// Names of stored files as the user gives them.

/** Names are kept to this many characters. */
export const MOST_NAME = 160;

// Characters no file system takes in a name, and control characters.
const UNSAFE = /[\\/:*?"<>|\u0000-\u001f\u007f]/g;
const EXTENSION = /\.([A-Za-z0-9]{1,8})$/;

export function cutName(name: string): string {
  return [...name].slice(0, MOST_NAME).join("");
}

/** The new name cleaned, with the old extension kept when the new name lost it; empty when nothing is left. */
export function cleanedName(name: string, previous: string): string {
  const cleaned = name.replace(UNSAFE, " ").replace(/\s+/g, " ").trim();
  if (cleaned === "") return "";
  const oldExtension = EXTENSION.exec(previous);
  const withExtension = oldExtension !== null && !EXTENSION.test(cleaned) ? `${cleaned}.${oldExtension[1]}` : cleaned;
  return cutName(withExtension);
}

/** The name with its extension replaced by .jpg, for an image stored again as JPEG. */
export function jpegName(name: string): string {
  return /\.(png|webp|bmp)$/i.test(name) ? name.replace(/\.(png|webp|bmp)$/i, ".jpg") : name;
}

/** The text without diacritics, lower case, each run of other characters than letters and digits as "-", at most `most` characters. */
export function slug(text: string, most: number): string {
  return text
    .normalize("NFD")
    .replace(/\p{M}/gu, "")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, most);
}
