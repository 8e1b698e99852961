// Dates as people write them in notes and file names: "12. 3. 2024",
// "12.3.2024", "12/3/2024", "2024-03-12", "12. marca 2024"; and in file
// names also "20240312" or "2024_03_12".
import { folded } from "../../core/diacritics";
import { isDate } from "../local-time";

export interface FoundDate {
  /** YYYY-MM-DD. */
  readonly date: string;
  /** Where the date begins and ends in the text searched. */
  readonly index: number;
  readonly end: number;
}

const MONTHS = ["januara", "februara", "marca", "aprila", "maja", "juna", "jula", "augusta", "septembra", "oktobra", "novembra", "decembra"];

// Searched in the text without diacritics and in lower case, which keeps its length.
const DATE = new RegExp(
  String.raw`(?<![\d.])(?:(\d{1,2})\.\s*(\d{1,2})\.\s*(\d{4})|(\d{1,2})/(\d{1,2})/(\d{4})|(\d{4})-(\d{2})-(\d{2})|(\d{1,2})\.\s*(${MONTHS.join("|")})\s+(\d{4}))(?!\d)`,
  "g",
);
const COMPACT = /(?<!\d)(\d{4})[-_]?(\d{2})[-_]?(\d{2})(?!\d)/g;

const two = (n: string | number) => String(n).padStart(2, "0");


function dateOf(match: RegExpExecArray): string | null {
  const [, d1, m1, y1, d2, m2, y2, y3, m3, d3, d4, month, y4] = match;
  const date =
    y1 !== undefined
      ? `${y1}-${two(m1!)}-${two(d1!)}`
      : y2 !== undefined
        ? `${y2}-${two(m2!)}-${two(d2!)}`
        : y3 !== undefined
          ? `${y3}-${m3}-${d3}`
          : `${y4}-${two(MONTHS.indexOf(month!) + 1)}-${two(d4!)}`;
  return isDate(date) ? date : null;
}

/** Every date the text holds, in order. */
export function datesIn(text: string): FoundDate[] {
  const found: FoundDate[] = [];
  for (const match of folded(text).matchAll(DATE)) {
    const date = dateOf(match);
    if (date !== null) found.push({ date, index: match.index, end: match.index + match[0].length });
  }
  return found;
}

/** The first date of a file name, in any form above or as YYYY MM DD run together or joined by "-" or "_". */
export function fileNameDate(name: string): string | null {
  const written = datesIn(name)[0];
  if (written !== undefined) return written.date;
  for (const match of name.matchAll(COMPACT)) {
    const date = `${match[1]}-${match[2]}-${match[3]}`;
    if (isDate(date)) return date;
  }
  return null;
}

// "nar. 3. 4. 1990", "narodená", "narodeného", "born".
const BIRTH = /nar\.|narod|born/;

/**
 * The first date in the opening 400 characters that is not a birth date: one
 * with "nar.", "narodená" or "born" within the 24 characters before it, and
 * after the date before it ("nar. 3. 4. 1990, prišla 5. 6. 2024").
 */
export function firstEventDate(text: string): string | null {
  const head = text.slice(0, 400);
  const lower = folded(head);
  const dates = datesIn(head);
  return (
    dates.find((found, i) => {
      const from = Math.max(found.index - 24, i === 0 ? 0 : dates[i - 1]!.end);
      return !BIRTH.test(lower.slice(from, found.index));
    })?.date ?? null
  );
}
