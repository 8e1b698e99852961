// What the completeness overview lists, in its order, with the label and
// hint of each kind in the practice's words.
import type { Mode } from "../professions";
import { fillLabel, type Vocabulary } from "../vocabulary";

export const FINDING_KINDS = [
  "appointment-outcome",
  "note-missing",
  "note-unfinished",
  "note-incomplete",
  "client-data",
  "group-incomplete",
  "invoice-missing",
  "retention",
] as const;

export type FindingKind = (typeof FINDING_KINDS)[number];

export interface Finding {
  readonly kind: FindingKind;
  readonly clientId: string | null;
  readonly date: string;
  readonly appointmentId?: string;
  readonly noteId?: string;
  readonly groupId?: string;
  readonly missing?: readonly string[];
  /** A finished note whose missing parts were closed knowingly. */
  readonly acknowledged?: boolean;
}

interface Wording {
  readonly label: string;
  readonly hint: string;
}

type Flavour = "private" | "coaching" | "school" | "cpp";

const HINTS: Readonly<Record<FindingKind, Wording>> = {
  "appointment-outcome": {
    label: "Termíny bez výsledku",
    hint: "minulý termín – doplňte, či prebehol, {one.nom} {g:neprišiel|neprišlo} alebo sa zrušil",
  },
  "note-missing": { label: "Sedenia bez zápisu", hint: "sedenie prebehlo, zápis k nemu chýba (§ 14 ods. 6)" },
  "note-unfinished": { label: "Nedokončené zápisy", hint: "zápis je rozpracovaný" },
  "note-incomplete": {
    label: "Zápisy bez povinných častí",
    hint: "v zápise chýba povinná časť (§ 14 ods. 6 – zápis z psychoterapeutického sedenia)",
  },
  "client-data": { label: "Chýbajúce údaje {one.gen}", hint: "povinné údaje dokumentácie (§ 14 ods. 4)" },
  "group-incomplete": {
    label: "Skupinové činnosti bez povinných častí",
    hint: "povinné výstupy štandardu – cieľ, záznamy zo stretnutí, menný zoznam, vyhodnotenie",
  },
  "invoice-missing": { label: "Sedenia bez dokladu", hint: "doklad o úhrade (§ 10 ods. 1 písm. i)" },
  retention: { label: "Lehota uchovávania", hint: "končí do 90 dní alebo skončila – rozhodnite, či zmazať alebo ponechať" },
};

const OVERRIDES: Readonly<Record<Flavour, Partial<Record<FindingKind, Partial<Wording>>>>> = {
  private: {},
  coaching: {
    "note-missing": { hint: "sedenie prebehlo, zápis k nemu chýba" },
    "note-incomplete": { hint: "v zápise chýba časť, ktorú máte v osnove ako povinnú" },
    "client-data": { hint: "pri maloletom zákonný zástupca" },
    "invoice-missing": { hint: "sedenie prebehlo, doklad o úhrade chýba" },
    retention: { hint: "vlastná lehota uchovávania končí do 90 dní alebo skončila – rozhodnite, či zmazať alebo ponechať" },
  },
  school: {
    "note-missing": { label: "Stretnutia bez záznamu", hint: "stretnutie prebehlo, záznam k nemu chýba" },
    "note-incomplete": { label: "Záznamy bez povinných častí", hint: "v zázname chýba povinný výstup štandardu (*)" },
    "client-data": { hint: "škola, trieda, zákonný zástupca, informovaný súhlas, záznam o zaradení" },
  },
  cpp: {
    "note-missing": { label: "Stretnutia bez záznamu", hint: "stretnutie prebehlo, záznam k nemu chýba" },
    "note-incomplete": { label: "Záznamy bez povinných častí", hint: "v zázname chýba povinný výstup štandardu (*)" },
    "client-data": { hint: "škola a trieda (nie v ranom veku), zákonný zástupca, informovaný súhlas, úvod do odbornej starostlivosti" },
  },
};

/** The label and hint of a kind of finding, filled for the practice. */
export function findingWording(kind: FindingKind, mode: Mode, coachingOnly: boolean, words: Vocabulary): Wording {
  const flavour: Flavour = mode === "private" ? (coachingOnly ? "coaching" : "private") : mode;
  const wording = { ...HINTS[kind], ...OVERRIDES[flavour][kind] };
  return { label: fillLabel(wording.label, words), hint: fillLabel(wording.hint, words) };
}
