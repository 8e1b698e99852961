// The notes search as the command bar offers it: from two characters, the
// query goes to the search screen as it was typed.
import { modeWords } from "./mode-words";
import type { PracticeFacts } from "./practice-facts";
import type { Route } from "./routes";
import { worthSearching } from "../practice/search/notes-search";

export interface SearchEntry {
  readonly label: string;
  readonly route: Route;
  /** Folded words under which the bar finds the screen itself. */
  readonly keywords: readonly string[];
}

export const SEARCH_KEYWORDS: readonly string[] = ["hladat", "vyhladat", "hladanie", "zapisy", "zaznamy"];

export function searchEntry(query: string, facts: PracticeFacts): SearchEntry | null {
  const text = query.trim();
  if (!facts.feature("card.search") || !worthSearching(text)) return null;
  return {
    label: `Hľadať „${text}“ v ${modeWords(facts.mode).recordsLocative} →`,
    route: { name: "search", query: text },
    keywords: SEARCH_KEYWORDS,
  };
}
