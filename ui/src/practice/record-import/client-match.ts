// Whose records these are: the clients whose names the texts name, scored by
// how fully (the whole word or its stem, "Nováková" in "Novákovej"), and
// without a match, a new client named by the first text that reads as a name.
import { nameOf } from "../clients/pasted-contact";
import { folded } from "../../core/diacritics";

export interface NamedClient {
  readonly id: string;
  readonly first_name: string;
  readonly last_name: string;
}

export interface ProposedClient {
  readonly first_name: string;
  readonly last_name: string;
}

const wordsOf = (text: string) => folded(text).split(/[^\p{L}]+/u).filter((word) => word !== "");

// The part of a name its Slovak forms share: without the last two letters of a long word, the last of a shorter one.
function stemOf(word: string): string | null {
  if (word.length > 5) return word.slice(0, -2);
  if (word.length >= 4) return word.slice(0, -1);
  return null;
}

// Points of the best-matching word in the source: `whole` for the word itself, `stem` for a form of it.
function wordPoints(nameWord: string, source: readonly string[], whole: number, stem: number): number {
  if (source.includes(nameWord)) return whole;
  const prefix = stemOf(nameWord);
  return prefix !== null && source.some((word) => word.startsWith(prefix)) ? stem : 0;
}

const average = (points: readonly number[]) => points.reduce((sum, value) => sum + value, 0) / points.length;

/** How well a text names the client: 0 unless every word of the last name occurs in it. */
export function nameScore(text: string, client: NamedClient): number {
  const source = wordsOf(text);
  const last = wordsOf(client.last_name).map((word) => wordPoints(word, source, 4, 2));
  if (last.length === 0 || last.includes(0)) return 0;
  const firstWords = wordsOf(client.first_name);
  const first = firstWords.length === 0 ? 0 : average(firstWords.map((word) => wordPoints(word, source, 2, 1)));
  const initial = first === 0 && firstWords.length > 0 && source.includes(firstWords[0]!.charAt(0)) ? 0.5 : 0;
  return average(last) + first + initial;
}

/**
 * The clients the first naming source points to: one when it is clear, several
 * when they tie, none when no source names anyone.
 */
export function matchClients(sources: readonly string[], clients: readonly NamedClient[]): string[] {
  for (const source of sources) {
    let best = 0;
    let ids: string[] = [];
    for (const client of clients) {
      const score = nameScore(source, client);
      if (score === 0 || score < best) continue;
      if (score > best) ids = [];
      best = score;
      ids.push(client.id);
    }
    if (ids.length > 0) return ids;
  }
  return [];
}

// Words that name a document, never a person.
const DOCUMENT_WORDS = new Set([
  "zapis", "zapisy", "zaznam", "zaznamy", "sedenie", "sedenia", "anamneza", "dokumentacia", "dokument", "karta", "klient",
  "klientka", "pacient", "pacientka", "scan", "sken", "foto", "fotka", "strana", "kopia", "stretnutie", "konzultacia",
  "terapia", "termin", "sprava", "plan", "poznamky", "poznamka", "vysetrenie", "diagnostika", "zaver", "ukoncenie", "subor",
  "novy", "nova", "meno", "priezvisko", "datum", "kontakt", "img", "image", "dokumenty", "archiv",
]);

const CAPITALISED = /^\p{Lu}[\p{Ll}'’]*(?:-\p{Lu}[\p{Ll}'’]*)?\.?$/u;

/** A new client from the first source line of 2–4 capitalised words, with no digits and no document words. */
export function proposedClient(sources: readonly string[]): ProposedClient | null {
  for (const source of sources) {
    for (const line of source.split("\n")) {
      const words = line.trim().split(/[\s_]+/).filter((word) => word !== "");
      const name = nameOf(words);
      if (name === null) continue;
      const parts = [...name.first_name.split(" "), ...name.last_name.split(" ")];
      if (parts.length > 4 || !parts.every((word) => CAPITALISED.test(word))) continue;
      if (parts.some((word) => DOCUMENT_WORDS.has(folded(word)))) continue;
      return { first_name: name.first_name, last_name: name.last_name };
    }
  }
  return null;
}
