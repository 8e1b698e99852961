// What the leave screen says: what the package holds, the warning, the
// progress and the result, in the practice's own words for its clients.
import type { PackageCounts } from "../../practice/leave/read-me";
import type { Vocabulary } from "../../practice/vocabulary";

export const leaveScreenTexts = {
  lead: "Keď končíte s praxou alebo prechádzate do iného programu, vytvorte si balík so všetkými údajmi v podobe, ktorú otvorí každý počítač – aj bez programu Talvoris.",
  contents: (words: Vocabulary) => [
    `dokumentácia každého ${words.one.gen} v PDF (údaje, termíny, záznamy a ich história opráv)`,
    "skupinové činnosti v PDF, ak ich vediete",
    "tabuľky CSV: " + words.many.nom + ", termíny, doklady, denník úkonov (a skupiny, evidenčná kniha, plán práce)",
    "všetky údaje praxe v súbore JSON na prenos do iného programu",
    "CITAJ-MA.txt s popisom balíka a lehotami uchovávania",
  ],
  warning:
    "Balík NIE JE šifrovaný: obsahuje údaje o zdraví a otvorí ho každý, kto sa k nemu dostane. Uložte ho len na šifrovaný disk, neposielajte ho e-mailom a kópie, ktoré už nepotrebujete, zmažte.",
  create: "Vytvoriť balík…",
  progress: (done: number, total: number) => (total === 0 ? "Pripravujú sa údaje…" : `Dokumentácia: ${done} z ${total}`),
  what: (words: Vocabulary) => `dokumentáciu všetkých ${words.many.gen} vrátane údajov o zdraví, termíny, doklady, denník úkonov a všetky údaje praxe`,
  hint: "Balík otvárajte a rozbaľujte len na šifrovanom disku.",
  saved: (path: string, counts: PackageCounts, words: Vocabulary) =>
    `Balík je uložený: ${path} (${words.many.nom}: ${counts.clients}, záznamy: ${counts.notes}).`,
  last: (date: string) => `Posledný balík na odchod ste vytvorili ${date}.`,
};
