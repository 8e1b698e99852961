// CITAJ-MA.txt, the first thing a reader of the leave package opens: whose
// practice it is, what it holds, that it is not encrypted, how long the
// documentation must still be kept, and where to find what.
import type { RetentionPolicy } from "../records/retention-rule";
import { RETENTION_BASIS } from "../records/retention-rule";
import type { Vocabulary } from "../vocabulary";

export interface PackageCounts {
  readonly clients: number;
  readonly notes: number;
  readonly appointments: number;
  readonly invoices: number;
  readonly groups: number;
  readonly requests: number;
}

export interface ReadMeInput {
  readonly practice: readonly string[];
  /** D. M. YYYY HH:MM */
  readonly created: string;
  readonly counts: PackageCounts;
  readonly words: Vocabulary;
  readonly policy: RetentionPolicy;
}

const MINIMUM_SCHOOL_YEARS = 10;

function keeping(policy: RetentionPolicy, words: Vocabulary): string {
  if (policy.coach) {
    return policy.coachYears > 0
      ? `Záznamy ste sa rozhodli uchovávať ${policy.coachYears} rokov od posledného stretnutia.`
      : "Záznamy uchovávate len tak dlho, ako ste si určili; potom ich zmažte.";
  }
  if (policy.mode === "private") {
    return `Dokumentáciu uchovávajte 10 rokov od posledného sedenia s ${words.one.ins} (${RETENTION_BASIS.private}).`;
  }
  const years = Math.max(MINIMUM_SCHOOL_YEARS, policy.schoolYears);
  return `Dokumentáciu uchovávajte aspoň ${years} rokov: ${RETENTION_BASIS[policy.mode]}.`;
}

export function readMe({ practice, created, counts, words, policy }: ReadMeInput): string {
  const contents = [
    `- ${words.many.nom}: ${counts.clients}`,
    `- záznamy: ${counts.notes}`,
    `- termíny: ${counts.appointments}`,
    ...(counts.invoices > 0 ? [`- doklady: ${counts.invoices}`] : []),
    ...(counts.groups > 0 ? [`- skupinové činnosti: ${counts.groups}`] : []),
    ...(counts.requests > 0 ? [`- žiadosti v evidenčnej knihe: ${counts.requests}`] : []),
  ];
  const lines = [
    "TALVORIS – BALÍK NA ODCHOD",
    "",
    "Prax:",
    ...practice.map((line) => `  ${line}`),
    `Vytvorené: ${created}`,
    "",
    "Obsah:",
    ...contents,
    "",
    "POZOR: Balík NIE JE šifrovaný. Obsahuje dokumentáciu a osobné údaje (aj údaje o zdraví) a otvorí ho každý, kto sa k nemu dostane.",
    "Uložte ho len na šifrovaný disk alebo šifrovaný USB kľúč, neposielajte ho e-mailom a nenahrávajte ho do cloudu.",
    "Kópie, ktoré už nepotrebujete, zmažte (aj z koša).",
    "",
    "Ako dlho uchovávať dokumentáciu:",
    keeping(policy, words),
    `Dátum pri každom ${words.one.loc} je v jeho PDF (Uchovávať do) a v tabuľke tabulky/klienti.csv.`,
    "",
    "Priečinky:",
    `- dokumentacia/ – dokumentácia každého ${words.one.gen} v PDF (podľa priezviska)`,
    ...(counts.groups > 0 ? ["- dokumentacia/skupiny/ – skupinové činnosti v PDF"] : []),
    "- tabulky/ – tabuľky CSV (UTF-8, oddeľovač ;) pre Excel alebo LibreOffice",
    "- udaje/talvoris-data.json – všetky údaje praxe v čitateľnej podobe (JSON), napr. na prenos do iného programu",
    "",
    "Písmo v PDF: Liberation Sans (SIL Open Font License 1.1).",
    "",
  ];
  // Notepad on Windows reads UTF-8 reliably with a byte-order mark and CR LF.
  return `\uFEFF${lines.join("\r\n")}`;
}
