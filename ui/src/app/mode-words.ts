// The words the navigation needs from the practice's mode: whom the practice
// works with, and what its records are called.
import type { Mode } from "../practice/professions";

export interface ModeWords {
  /** The plural noun, capitalised: the title of the client list. */
  readonly people: string;
  /** Plural accusative: "pre nových klientov". */
  readonly peopleAccusative: string;
  /** Singular nominative: "iní ako klient". */
  readonly person: string;
  /** The noun is neuter (dieťa), which changes the adjectives around it. */
  readonly neuter: boolean;
  /** Plural locative of the record noun: "Hľadať v zápisoch". */
  readonly recordsLocative: string;
  /** Plural genitive of the record noun: "Osnovy zápisov". */
  readonly recordsGenitive: string;
}

const WORDS: Readonly<Record<Mode, ModeWords>> = {
  private: {
    people: "Klienti",
    peopleAccusative: "klientov",
    person: "klient",
    neuter: false,
    recordsLocative: "zápisoch",
    recordsGenitive: "zápisov",
  },
  school: {
    people: "Žiaci",
    peopleAccusative: "žiakov",
    person: "žiak",
    neuter: false,
    recordsLocative: "záznamoch",
    recordsGenitive: "záznamov",
  },
  cpp: {
    people: "Deti",
    peopleAccusative: "deti",
    person: "dieťa",
    neuter: true,
    recordsLocative: "záznamoch",
    recordsGenitive: "záznamov",
  },
};

export function modeWords(mode: Mode): ModeWords {
  return WORDS[mode];
}

/** Picks the private-practice, school or centre form of a label. */
export function byMode(mode: Mode, forms: readonly [string, string, string] | readonly [string, string]): string {
  if (mode === "private") return forms[0];
  return mode === "cpp" && forms.length === 3 ? forms[2] : forms[1];
}
