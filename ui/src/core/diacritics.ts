// Slovak letters without their marks, for file names and for comparing what
// people type ("Ďurčanský" and "Durcansky" name the same person).
export function withoutDiacritics(text: string): string {
  return text.normalize("NFD").replace(/\p{M}/gu, "");
}

/** Lower case without diacritics, the form texts are compared in: "Šťastná" → "stastna". */
export function folded(text: string): string {
  return withoutDiacritics(text).toLowerCase();
}
