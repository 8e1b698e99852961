// Whom the practice works with and what it calls its sessions and records,
// per mode: a private practice has clients and sessions, a school pupils, a
// centre children, and coaching calls its sessions meetings.
import type { Mode } from "./professions";

export type GrammarCase = "nom" | "gen" | "dat" | "acc" | "loc" | "ins";

export type NoteKind = "note" | "anamnesis" | "plan" | "closing";

export const NOTE_KINDS: readonly NoteKind[] = ["note", "anamnesis", "plan", "closing"];

export interface Vocabulary {
  readonly one: Readonly<Record<GrammarCase, string>>;
  readonly many: Readonly<Record<GrammarCase, string>>;
  /** dieťa is neuter; klient and žiak are masculine. */
  readonly neuter: boolean;
  readonly session: "sedenie" | "stretnutie";
  readonly record: "zápis" | "záznam";
  /** The title of each note kind. */
  readonly kindTitles: Readonly<Record<NoteKind, string>>;
  /** The lower-case name of each kind, as the journal listing shows it. */
  readonly kindNames: Readonly<Record<NoteKind, string>>;
  /** Which alternative a `{p:private|school}` label takes. */
  readonly schoolWording: boolean;
}

const cases = (forms: string): Record<GrammarCase, string> => {
  const [nom, gen, dat, acc, loc, ins] = forms.split(" ") as [string, string, string, string, string, string];
  return { nom, gen, dat, acc, loc, ins };
};

const CLIENT = { one: cases("klient klienta klientovi klienta klientovi klientom"), many: cases("klienti klientov klientom klientov klientoch klientmi") };

const PRIVATE: Vocabulary = {
  ...CLIENT,
  neuter: false,
  session: "sedenie",
  record: "zápis",
  kindTitles: { note: "Zápis zo sedenia", anamnesis: "Anamnéza", plan: "Plán spolupráce", closing: "Záverečná správa" },
  kindNames: { note: "zápis", anamnesis: "anamnéza", plan: "plán", closing: "záverečná správa" },
  schoolWording: false,
};

const COACHING: Vocabulary = {
  ...CLIENT,
  neuter: false,
  session: "stretnutie",
  record: "zápis",
  kindTitles: { note: "Zápis zo stretnutia", anamnesis: "Úvodné stretnutie", plan: "Plán spolupráce", closing: "Záverečné zhodnotenie" },
  kindNames: { note: "zápis", anamnesis: "úvodné stretnutie", plan: "plán", closing: "záverečné zhodnotenie" },
  schoolWording: false,
};

const SCHOOL_KIND_NAMES = { note: "záznam", anamnesis: "prijatie", plan: "plán odbornej činnosti", closing: "ukončenie" };

const SCHOOL: Vocabulary = {
  one: cases("žiak žiaka žiakovi žiaka žiakovi žiakom"),
  many: cases("žiaci žiakov žiakom žiakov žiakoch žiakmi"),
  neuter: false,
  session: "stretnutie",
  record: "záznam",
  kindTitles: { note: "Záznam", anamnesis: "Prijatie do starostlivosti", plan: "Plán odbornej činnosti", closing: "Ukončenie starostlivosti" },
  kindNames: SCHOOL_KIND_NAMES,
  schoolWording: true,
};

const CENTRE: Vocabulary = {
  one: cases("dieťa dieťaťa dieťaťu dieťa dieťati dieťaťom"),
  many: cases("deti detí deťom deti deťoch deťmi"),
  neuter: true,
  session: "stretnutie",
  record: "záznam",
  kindTitles: {
    note: "Záznam",
    anamnesis: "Úvod do odbornej starostlivosti",
    plan: "Individuálny plán odbornej starostlivosti",
    closing: "Ukončenie odbornej starostlivosti",
  },
  kindNames: SCHOOL_KIND_NAMES,
  schoolWording: true,
};

export function vocabularyOf(mode: Mode, coachingOnly: boolean): Vocabulary {
  if (mode === "school") return SCHOOL;
  if (mode === "cpp") return CENTRE;
  return coachingOnly ? COACHING : PRIVATE;
}

export function capitalised(word: string): string {
  return word.charAt(0).toLocaleUpperCase("sk") + word.slice(1);
}

// Every form of one word and the same form of the word that replaces it.
const RECORD_FORMS = "zápis zápisu zápisy zápisov zápisom zápise zápisoch zápismi";
const RECORD_SCHOOL = "záznam záznamu záznamy záznamov záznamom zázname záznamoch záznamami";
const SESSION_FORMS = "sedenie sedenia sedeniu sedení sedeniach sedeniam sedeniami sedením";
const SESSION_MEETING = "stretnutie stretnutia stretnutiu stretnutí stretnutiach stretnutiam stretnutiami stretnutím";

function replacer(from: string, to: string): (text: string) => string {
  const targets = new Map<string, string>();
  const toForms = to.split(" ");
  from.split(" ").forEach((form, i) => {
    targets.set(form, toForms[i]!);
    targets.set(capitalised(form), capitalised(toForms[i]!));
  });
  const pattern = new RegExp(`(?<![\\p{L}])(${[...targets.keys()].join("|")})(?![\\p{L}])`, "gu");
  return (text) => text.replace(pattern, (word) => targets.get(word) ?? word);
}

const toSchoolRecord = replacer(RECORD_FORMS, RECORD_SCHOOL);
const toMeeting = replacer(SESSION_FORMS, SESSION_MEETING);

/**
 * Fills a label's placeholders for the practice: `{one.nom}`, `{Many.gen}`
 * (a capital first letter capitalises the word), `{g:masculine|neuter}` and
 * `{p:private|school}`; then puts the mode's words for records and sessions.
 */
export function fillLabel(label: string, words: Vocabulary): string {
  const filled = label.replace(/\{([^{}]*)\}/g, (whole, inner: string) => {
    const choice = /^([gp]):([^|]*)\|(.*)$/s.exec(inner);
    if (choice !== null) {
      const second = choice[1] === "g" ? words.neuter : words.schoolWording;
      return second ? choice[3]! : choice[2]!;
    }
    const noun = /^(one|many|One|Many)\.(nom|gen|dat|acc|loc|ins)$/.exec(inner);
    if (noun === null) return whole;
    const number = noun[1]!.toLowerCase() as "one" | "many";
    const word = words[number][noun[2] as GrammarCase];
    return noun[1] === number ? word : capitalised(word);
  });
  const records = words.schoolWording ? toSchoolRecord(filled) : filled;
  return words.session === "stretnutie" ? toMeeting(records) : records;
}
