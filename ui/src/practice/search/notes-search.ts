// Searching sealed notes: the core opens and matches them (notes_search);
// this module builds its query from the screen's filters, and groups and
// words what it finds. No DOM here.
import { counted, pluralForm, type PluralForms } from "../../core/plural";
import { fillLabel, type NoteKind, type Vocabulary } from "../vocabulary";

export type SearchSource = "note" | "version" | "attachment" | "client";

export const SEARCH_SOURCES: readonly SearchSource[] = ["note", "version", "attachment", "client"];

/** The query of notes_search. `clients` is always given: nobody else is searched. */
export interface SearchQuery {
  readonly text: string;
  readonly kinds: readonly NoteKind[];
  readonly from?: string;
  readonly to?: string;
  readonly clients: readonly string[];
  readonly sources: readonly SearchSource[];
  readonly limit?: number;
}

export interface SearchPiece {
  readonly text: string;
  readonly mark: boolean;
}

export interface SearchHit {
  readonly id: string;
  readonly client_id: string;
  readonly kind: string;
  readonly date: string;
  readonly source: SearchSource;
  readonly version: number;
  readonly count: number;
  readonly parts: readonly SearchPiece[];
  readonly found: string;
}

export interface SearchResult {
  readonly hits: readonly SearchHit[];
  readonly total: number;
  readonly truncated: boolean;
  readonly indexed: number;
}

/** The core's notes_search. */
export type NotesSearchPort = (query: SearchQuery) => Promise<SearchResult>;

export type ClientStatusFilter = "all" | "active" | "closed";

export interface SearchFilters {
  readonly kind: NoteKind | "all";
  /** YYYY-MM-DD or empty. */
  readonly from: string;
  readonly to: string;
  readonly status: ClientStatusFilter;
  readonly sources: Readonly<Record<SearchSource, boolean>>;
}

export const NO_FILTERS: SearchFilters = {
  kind: "all",
  from: "",
  to: "",
  status: "all",
  sources: { note: true, version: true, attachment: true, client: true },
};

export const searchTexts = {
  placeholder: "Hľadať slovo…",
  locked: "Hľadať v zápisoch sa dá po odomknutí – zápisy sú šifrované.",
  unlock: "Odomknúť",
  filters: "Filtre",
  searching: "Hľadám…",
  nothing: "Nič sa nenašlo.",
  help: "Viac v Pomocníkovi",
  helpTopic: "hladanie-zapisy",
  from: "Od",
  to: "Do",
  version: (number: number) => `staršia verzia ${number}`,
  attachment: "príloha",
};

/** Shorter texts clear the results instead of searching. */
export const MIN_QUERY_LENGTH = 2;

export function worthSearching(text: string): boolean {
  return text.trim().length >= MIN_QUERY_LENGTH;
}

/** "Filtre" with the number of filters that narrow the search, e.g. "Filtre (2)". */
export function activeFilterCount(filters: SearchFilters): number {
  const narrowing = [
    filters.kind !== "all",
    filters.from !== "",
    filters.to !== "",
    filters.status !== "all",
    SEARCH_SOURCES.some((source) => !filters.sources[source]),
  ];
  return narrowing.filter(Boolean).length;
}

export function filtersLabel(filters: SearchFilters): string {
  const count = activeFilterCount(filters);
  return count === 0 ? searchTexts.filters : `${searchTexts.filters} (${count})`;
}

/**
 * The query for the core. `allowed` are the clients that exist and may be
 * searched, already narrowed to the chosen status; the core searches
 * nobody else.
 */
export function searchQuery(text: string, filters: SearchFilters, allowed: readonly string[]): SearchQuery {
  return {
    text: text.trim(),
    kinds: filters.kind === "all" ? [] : [filters.kind],
    ...(filters.from === "" ? {} : { from: filters.from }),
    ...(filters.to === "" ? {} : { to: filters.to }),
    clients: [...allowed],
    sources: SEARCH_SOURCES.filter((source) => filters.sources[source]),
  };
}

export interface HitGroup {
  readonly clientId: string;
  readonly hits: readonly SearchHit[];
}

/** Hits by client, the clients in the order in which each first appears. */
export function groupByClient(hits: readonly SearchHit[]): HitGroup[] {
  const groups = new Map<string, SearchHit[]>();
  for (const hit of hits) {
    const group = groups.get(hit.client_id);
    if (group === undefined) groups.set(hit.client_id, [hit]);
    else group.push(hit);
  }
  return [...groups].map(([clientId, grouped]) => ({ clientId, hits: grouped }));
}

const RECORD_FORMS: PluralForms = ["záznam", "záznamy", "záznamov"];

/**
 * The summary line: "Nájdené: 3 záznamy u 2 klientov · 41 ms", with
 * " (ukazujem prvých 300)" when the list is cut.
 */
export function summaryLine(result: SearchResult, words: Vocabulary, elapsedMs: number): string {
  if (result.total === 0) return searchTexts.nothing;
  const clients = groupByClient(result.hits).length;
  // "u" takes the genitive: u 1 klienta, u 2 klientov.
  const person = pluralForm(clients, [words.one.gen, words.many.gen, words.many.gen]);
  const shown = result.truncated ? ` (ukazujem prvých ${result.hits.length})` : "";
  return `Nájdené: ${result.total} ${pluralForm(result.total, RECORD_FORMS)} u ${clients} ${person}${shown} · ${Math.round(elapsedMs)} ms`;
}

/** A client's share of the hits: "1 záznam", "3 záznamy". */
export function hitCount(count: number): string {
  return counted(count, RECORD_FORMS);
}

/** What a hit is: the note kind's name, an older version, an attachment or the client's data. */
export function hitLabel(hit: SearchHit, words: Vocabulary): string {
  switch (hit.source) {
    case "note":
      return words.kindNames[hit.kind as NoteKind] ?? hit.kind;
    case "version":
      return searchTexts.version(hit.version);
    case "attachment":
      return searchTexts.attachment;
    case "client":
      return clientDataLabel(words);
  }
}

export function clientDataLabel(words: Vocabulary): string {
  return fillLabel("údaje {one.gen}", words);
}

/** The labels of the four source check boxes. */
export function sourceLabels(words: Vocabulary): Readonly<Record<SearchSource, string>> {
  return {
    note: fillLabel("zápisy", words),
    version: "staršie verzie",
    attachment: "prílohy",
    client: fillLabel("údaje {many.gen}", words),
  };
}

/** Whether activating the hit opens its note (notes and their versions) rather than the client. */
export function opensNote(hit: SearchHit): boolean {
  return hit.source === "note" || hit.source === "version";
}

/**
 * Where `found` is in `text`: exactly, or else ignoring letter case; null
 * when it is not there (a version's wording may be gone from the note).
 */
export function foundRange(text: string, found: string): readonly [number, number] | null {
  if (found === "") return null;
  let start = text.indexOf(found);
  if (start < 0) {
    const lower = text.toLocaleLowerCase("sk");
    const wanted = found.toLocaleLowerCase("sk");
    // Lower-casing keeps the length of Slovak text, so positions carry over.
    if (lower.length === text.length && wanted.length === found.length) start = lower.indexOf(wanted);
  }
  return start < 0 ? null : [start, start + found.length];
}
