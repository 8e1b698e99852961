// The settings, as panes in groups, each pane with its sections. A section is
// addressed as pane + "#" + section.
import { withPlatformNames } from "../core/platform-names";
import type { FeatureId } from "../practice/settings/features";
import { byMode, modeWords, type ModeWords } from "./mode-words";
import type { PracticeFacts } from "./practice-facts";

type Label = string | readonly [string, string] | readonly [string, string, string] | ((words: ModeWords) => string);

interface SectionSpec {
  readonly id: string;
  readonly label: Label;
  readonly when?: (facts: PracticeFacts) => boolean;
  readonly feature?: FeatureId;
}

interface PaneSpec {
  readonly id: string;
  readonly label: Label;
  readonly group: GroupSpec | null;
  readonly when?: (facts: PracticeFacts) => boolean;
  readonly sections: readonly SectionSpec[];
}

interface GroupSpec {
  readonly label: Label;
}

export interface SettingsSection {
  readonly id: string;
  readonly label: string;
}

export interface SettingsPane {
  readonly id: string;
  readonly label: string;
  readonly sections: readonly SettingsSection[];
}

export interface SettingsGroup {
  /** Empty for the pane that stands before every group. */
  readonly label: string;
  readonly panes: readonly SettingsPane[];
}

const schoolModes = (facts: PracticeFacts) => facts.schoolModes;
const privateOnly = (facts: PracticeFacts) => facts.mode === "private";
const psychologists = (facts: PracticeFacts) => !facts.coachingOnly;
const privateOrCentre = (facts: PracticeFacts) => facts.mode !== "school";

const MY_PRACTICE: GroupSpec = { label: ["Moja prax", "Moje pracovisko"] };
const WORK: GroupSpec = { label: ["Práca s klientmi", "Práca so žiakmi", "Práca s deťmi"] };
const PAPERS: GroupSpec = { label: ["Doklady a dokumenty", "Dokumenty", "Výkazy a dokumenty"] };
const COMMUNICATION: GroupSpec = { label: "Komunikácia" };
const SAFETY: GroupSpec = { label: "Bezpečnosť a zálohy" };
const PROGRAM: GroupSpec = { label: "Program" };

const PANES: readonly PaneSpec[] = [
  { id: "overview", label: ["Stav praxe", "Stav kartotéky"], group: null, sections: [] },
  {
    id: "practice",
    label: "Moje údaje",
    group: MY_PRACTICE,
    sections: [
      { id: "me", label: "Moje údaje" },
      { id: "profile", label: "Profil kartotéky – kde pracujete, vedenie" },
      { id: "catalog", label: "Režim kartotéky a kartotéky v počítači" },
    ],
  },
  { id: "schools", label: "Školy", group: MY_PRACTICE, when: schoolModes, sections: [{ id: "schools", label: "Školy" }] },
  {
    id: "duties",
    label: "Moje povinnosti",
    group: MY_PRACTICE,
    sections: [
      { id: "reports", label: "Termíny výkazov", when: schoolModes },
      { id: "chamber", label: "Poplatok komore", when: (f) => privateOnly(f) && psychologists(f) },
      { id: "insurance", label: "Poistenie zodpovednosti", when: privateOnly },
      { id: "education", label: "Vzdelávanie a supervízia" },
      { id: "duty-reminders", label: "Upozornenia na povinnosti" },
      { id: "readiness", label: "Pripravenosť na kontrolu", when: psychologists },
      { id: "inspection-mode", label: "Režim pre kontrolu / nahliadnutie", when: psychologists },
    ],
  },
  {
    id: "calendar",
    label: "Kalendár",
    group: WORK,
    sections: [
      { id: "hours", label: "Pracovná doba a prestávka" },
      {
        id: "reserved",
        label: (w) => `Časy pre ${w.neuter ? "nové" : "nových"} ${w.peopleAccusative}`,
        when: privateOrCentre,
        feature: "calendar.reserved",
      },
      { id: "workplaces", label: "Pracoviská", feature: "calendar.workplaces" },
      { id: "room", label: "Online sedenia – odkaz na miestnosť", feature: "calendar.online" },
      { id: "feed", label: "Odber kalendára do mobilu", feature: "calendar.feed" },
      { id: "calnames", label: "Mená v kalendári" },
    ],
  },
  {
    id: "defaults",
    label: ["Nový termín", "Nový termín a žiak", "Nový termín a dieťa"],
    group: WORK,
    sections: [{ id: "newappt", label: "Nový termín: dĺžka, druh, miesto" }],
  },
  {
    id: "care",
    label: ["Zápisy a karta", "Záznamy a karta"],
    group: WORK,
    sections: [
      { id: "notetemplates", label: (w) => `Osnovy ${w.recordsGenitive}` },
      { id: "extras", label: ["Doplnky zápisu", "Doplnky záznamu"], feature: "notes.extras" },
      { id: "shortcuts", label: "Textové skratky", feature: "notes.shortcuts" },
      { id: "dictation", label: ["Diktovanie zápisu", "Diktovanie záznamu"] },
      { id: "card", label: "Karta: dlhá neprítomnosť, počet sedení, nahrávky" },
      { id: "cardopen", label: "Na čom sa karta otvorí" },
    ],
  },
  {
    id: "money",
    label: "Peniaze",
    group: PAPERS,
    when: privateOnly,
    sections: [
      { id: "prices", label: "Cenník" },
      { id: "invoices", label: "Doklady: IBAN, spôsob platby, splatnosť, opis služby" },
      { id: "vouchers", label: "Darčekové poukážky", feature: "money.vouchers" },
      { id: "discounts", label: "Zľavové skupiny", feature: "money.discounts" },
      { id: "payers", label: (w) => `Platitelia iní ako ${w.person}`, feature: "money.payers" },
      { id: "accountant", label: "Pre účtovníka" },
    ],
  },
  {
    id: "documents",
    label: "Dokumenty a vzory",
    group: PAPERS,
    sections: [
      { id: "letterhead", label: "Hlavička, pečiatka a podpis", feature: "documents.templates" },
      { id: "doctemplates", label: "Šablóny dokumentov", feature: "documents.templates" },
      { id: "contacts", label: "Adresár kolegov a služieb", feature: "documents.referral" },
      { id: "gdpr", label: "Žiadosti podľa GDPR", feature: "documents.gdpr" },
    ],
  },
  {
    id: "messages",
    label: "Správy a pripomienky",
    group: COMMUNICATION,
    when: privateOrCentre,
    sections: [
      { id: "reminders", label: "Pripomienky termínov e-mailom a SMS" },
      { id: "templates", label: "Šablóny správ", feature: "comm.templates" },
      { id: "sender", label: "E-maily z adresy vašej praxe", feature: "comm.sender" },
      { id: "contract", label: "Terapeutický kontrakt", feature: "comm.contract" },
      { id: "feedback", label: "Anonymná spätná väzba", feature: "comm.feedback" },
      { id: "history", label: "História doručení", feature: "comm.history" },
    ],
  },
  {
    id: "online",
    label: "Online služby",
    group: COMMUNICATION,
    sections: [
      { id: "account", label: "Online služby – prihlásenie" },
      { id: "camera", label: "Mobil ako fotoaparát" },
    ],
  },
  {
    id: "page",
    label: "Moja stránka",
    group: COMMUNICATION,
    when: privateOnly,
    sections: [
      { id: "page", label: "Vaša stránka" },
      { id: "page-prices", label: "Cenník na stránke" },
      { id: "requests", label: "Žiadosti o termín" },
      { id: "page-link", label: "Odkaz a leták pre klientov" },
      { id: "page-button", label: "Tlačidlo na váš web", feature: "page.embed" },
      { id: "myappts", label: "Moje termíny pre klientov a lehota na zrušenie" },
    ],
  },
  {
    id: "center",
    label: ["Centrum", "Podporný tím", "Centrum"],
    group: COMMUNICATION,
    when: (facts) => facts.feature("comm.center"),
    sections: [
      { id: "center", label: "Členstvo v centre" },
      { id: "center-button", label: "Tlačidlo centra" },
      { id: "center-share", label: "Čo vidí centrum" },
      { id: "center-provider", label: "Poskytovateľ" },
      { id: "center-cases", label: "Spoločné spisy" },
      { id: "center-key", label: "Kľúč centra (2 z 3)" },
      { id: "center-groups", label: "Skupiny centra" },
      { id: "center-intervisions", label: "Intervízie" },
      { id: "center-away", label: "Zastupovanie" },
    ],
  },
  {
    id: "security",
    label: "Heslo a ochrana",
    group: SAFETY,
    sections: [
      { id: "password", label: "Zmeniť heslo k záznamom" },
      { id: "recovery", label: "Obnovovací kľúč" },
      { id: "disk", label: "Šifrovanie disku (BitLocker)" },
      { id: "lock", label: "Automatické zamknutie" },
      { id: "trusted", label: "Dôveryhodné osoby (2 z 3)" },
      { id: "hello", label: "Windows Hello – rýchle odomknutie", feature: "security.hello" },
      { id: "strict", label: "Prísny režim" },
      { id: "lost", label: "Stratil sa mi notebook" },
      { id: "oldrecords", label: "Staré záznamy" },
    ],
  },
  {
    id: "backups",
    label: "Zálohy",
    group: SAFETY,
    sections: [
      { id: "backupmode", label: "Spôsob zálohovania" },
      { id: "backup-now", label: "Zálohy v počítači – Zálohovať teraz" },
      { id: "mirror", label: "Záloha navyše na USB disk alebo NAS" },
      { id: "sync", label: "Synchronizácia medzi počítačmi", feature: "backups.sync" },
      { id: "usb", label: "Dva počítače bez online služieb (prenos cez USB)" },
      { id: "restorecheck", label: "Skúška obnovy zálohy" },
      { id: "trash", label: "Kôš" },
    ],
  },
  {
    id: "leaving",
    label: ["Presun a ukončenie", "Presun a odovzdanie"],
    group: SAFETY,
    sections: [
      { id: "leaving", label: "Presun na nový počítač a ukončenie praxe" },
      { id: "leavepackage", label: "Balík na odchod" },
      { id: "handover", label: "Odovzdať kartotéku nástupcovi", when: schoolModes },
    ],
  },
  { id: "features", label: "Funkcie", group: PROGRAM, sections: [] },
  {
    id: "appearance",
    label: "Vzhľad",
    group: PROGRAM,
    sections: [
      { id: "theme", label: "Téma" },
      { id: "readability", label: "Veľkosť písma a kontrast" },
    ],
  },
  {
    id: "about",
    label: "O programe",
    group: PROGRAM,
    sections: [
      { id: "version", label: "O programe – verzia" },
      { id: "updates", label: "Aktualizácie" },
      { id: "wipe", label: "Zmazať všetky údaje" },
      { id: "protection", label: "Ako sú údaje chránené" },
      { id: "technical", label: "Technické údaje" },
    ],
  },
];

// Older addresses of a section that now lives in another pane.
const ALIASES: Readonly<Record<string, string>> = {
  protection: "security",
  attachments: "care",
  dictation: "care",
  inspection: "duties",
  updates: "about",
};

export const OVERVIEW_PANE = "overview";

function labelOf(label: Label, facts: PracticeFacts): string {
  if (typeof label === "function") return label(modeWords(facts.mode));
  return withPlatformNames(typeof label === "string" ? label : byMode(facts.mode, label));
}

function available(pane: PaneSpec, facts: PracticeFacts): boolean {
  return pane.when?.(facts) ?? true;
}

function sectionsOf(pane: PaneSpec, facts: PracticeFacts): SettingsSection[] {
  return pane.sections
    .filter((section) => (section.when?.(facts) ?? true) && (section.feature === undefined || facts.feature(section.feature)))
    .map((section) => ({ id: section.id, label: labelOf(section.label, facts) }));
}

/** The panes the practice offers, in their groups and order; empty groups are left out. */
export function settingsGroups(facts: PracticeFacts): SettingsGroup[] {
  const groups: { spec: GroupSpec | null; panes: SettingsPane[] }[] = [];
  for (const pane of PANES) {
    if (!available(pane, facts)) continue;
    let group = groups.at(-1);
    if (group === undefined || group.spec !== pane.group) {
      group = { spec: pane.group, panes: [] };
      groups.push(group);
    }
    group.panes.push({ id: pane.id, label: labelOf(pane.label, facts), sections: sectionsOf(pane, facts) });
  }
  return groups.map(({ spec, panes }) => ({ label: spec === null ? "" : labelOf(spec.label, facts), panes }));
}

export function settingsPane(id: string, facts: PracticeFacts): SettingsPane | null {
  const pane = PANES.find((candidate) => candidate.id === id);
  if (pane === undefined || !available(pane, facts)) return null;
  return { id: pane.id, label: labelOf(pane.label, facts), sections: sectionsOf(pane, facts) };
}

/**
 * The pane a settings address opens: an alias leads to the pane that now
 * holds the section; an unknown pane, or one the mode lacks, to the overview.
 * The section is kept.
 */
export function normalizePane(pane: string, section: string | undefined, facts: PracticeFacts): { pane: string; section?: string } {
  const aliased = ALIASES[pane];
  if (aliased !== undefined) {
    const target = settingsPane(aliased, facts);
    const aliasSection = target?.sections.some((candidate) => candidate.id === pane) ? pane : undefined;
    const kept = section ?? aliasSection;
    return kept === undefined ? { pane: aliased } : { pane: aliased, section: kept };
  }
  const id = settingsPane(pane, facts) === null ? OVERVIEW_PANE : pane;
  return section === undefined ? { pane: id } : { pane: id, section };
}
