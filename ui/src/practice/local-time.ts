// Dates and times as the practice stores them: local wall-clock text with no
// zone (YYYY-MM-DD, YYYY-MM-DDTHH:MM), which compares correctly as text.

const two = (n: number) => String(n).padStart(2, "0");

export function localDate(moment: Date): string {
  return `${moment.getFullYear()}-${two(moment.getMonth() + 1)}-${two(moment.getDate())}`;
}

export function localStamp(moment: Date): string {
  return `${localDate(moment)}T${two(moment.getHours())}:${two(moment.getMinutes())}`;
}

/** The moment as YYYY-MM-DD-HHMM, the form the core takes as the label of a start over. */
export function localLabel(moment: Date): string {
  return `${localDate(moment)}-${two(moment.getHours())}${two(moment.getMinutes())}`;
}

/** Whether the text is YYYY-MM-DD naming a day that exists. */
export function isDate(text: string): boolean {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (match === null) return false;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(Date.UTC(year, month - 1, day));
  return date.getUTCFullYear() === year && date.getUTCMonth() === month - 1 && date.getUTCDate() === day;
}

/**
 * A date as people type it: D.M.YYYY with or without spaces after the dots
 * ("14.3.1985", "14. 3. 1985"), or YYYY-MM-DD. The stored form, or null when
 * the text names no day.
 */
export function typedDate(text: string): string | null {
  const trimmed = text.trim();
  const slovak = /^(\d{1,2})\.\s*(\d{1,2})\.\s*(\d{4})$/.exec(trimmed);
  const stored = slovak === null ? trimmed : `${slovak[3]}-${two(Number(slovak[2]))}-${two(Number(slovak[1]))}`;
  return isDate(stored) ? stored : null;
}
