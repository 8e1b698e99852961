// Dictated text goes in at the cursor, with a space where the words would
// otherwise run together and none before punctuation.

export interface TextRange {
  readonly start: number;
  readonly end: number;
}

export interface Inserted {
  readonly text: string;
  /** The empty range right after the inserted words: where the next chunk goes. */
  readonly range: TextRange;
}

const NO_SPACE_BEFORE = /^[\s.,;:!?)]/;

export function insertDictated(text: string, range: TextRange, words: string): Inserted {
  const end = Math.min(Math.max(range.end, 0), text.length);
  const start = Math.min(Math.max(range.start, 0), end);
  const before = text.slice(0, start);
  const after = text.slice(end);
  const lead = before !== "" && !/\s$/.test(before) ? " " : "";
  const trail = after !== "" && !NO_SPACE_BEFORE.test(after) ? " " : "";
  const cursor = before.length + lead.length + words.length;
  return { text: before + lead + words + trail + after, range: { start: cursor, end: cursor } };
}
