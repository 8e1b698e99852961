// Feature switches. A feature exists only in the modes it names (all when it
// names none), never for a coaching-only practice when it is meant for
// psychologists; a fixed feature is always on; any other takes the stored
// choice, else its default.
import type { Mode } from "../professions";

type Start = "on" | "off" | "fixed";

interface Feature {
  readonly label: string;
  readonly start: Start;
  readonly modes?: readonly Mode[];
  readonly psychologists?: true;
}

const PRIVATE: readonly Mode[] = ["private"];
const PRIVATE_CPP: readonly Mode[] = ["private", "cpp"];
const SCHOOL_CPP: readonly Mode[] = ["school", "cpp"];
const SCHOOL: readonly Mode[] = ["school"];
const CPP: readonly Mode[] = ["cpp"];
const ALL_MODES: readonly Mode[] = ["private", "school", "cpp"];

export const FEATURES = {
  "start.rpo": { label: "Údaje praxe z registra podľa IČO", start: "fixed", modes: PRIVATE_CPP },
  "clients.rc": { label: "Rodné číslo a dátum narodenia", start: "fixed" },
  "clients.address": { label: "Adresa trvalého pobytu", start: "fixed" },
  "clients.firstcall": { label: "Prvý telefonát", start: "on", modes: PRIVATE },
  "clients.paste": { label: "Vloženie údajov zo schránky", start: "fixed" },
  "clients.dual": { label: "Dvaja zákonní zástupcovia", start: "fixed" },
  "clients.prefs": { label: "Ako chce byť kontaktovaný", start: "on" },
  "card.quick": { label: "Rýchle poznámky na karte", start: "on" },
  "card.pause": { label: "Pozastavenie spolupráce", start: "on" },
  "card.contacts": { label: "Kontakty mimo sedenia", start: "on" },
  "card.search": { label: "Hľadanie v záznamoch", start: "fixed" },
  "card.attachments": { label: "Prílohy", start: "on" },
  "files.library": { label: "Knižnica súborov", start: "on" },
  "card.therapy": { label: "Priebeh spolupráce", start: "on" },
  "card.safety": { label: "Bezpečnostný plán", start: "off" },
  "card.genogram": { label: "Genogram", start: "off" },
  "card.show": { label: "Ukázať kartu klientovi", start: "off" },
  "notes.number": { label: "Číslovanie záznamov", start: "fixed" },
  "notes.extras": { label: "Doplnky zápisu", start: "on" },
  "notes.shortcuts": { label: "Textové skratky", start: "on" },
  "notes.spell": { label: "Kontrola pravopisu", start: "on" },
  "notes.law": { label: "Zákonné náležitosti zápisu", start: "on", modes: PRIVATE, psychologists: true },
  "notes.session": { label: "Zápis priamo z kalendára", start: "on" },
  "notes.recording": { label: "Nahrávky sedení", start: "off" },
  "tasks.tasks": { label: "Úlohy", start: "on" },
  "tasks.quick": { label: "Rýchle poznámky", start: "on" },
  "tasks.load": { label: "Prehľad vyťaženia", start: "off" },
  "personal.journal": { label: "Osobný denník", start: "off" },
  "calendar.drag": { label: "Presúvanie termínov myšou", start: "fixed" },
  "calendar.breaks": { label: "Prestávky medzi sedeniami", start: "on" },
  "calendar.holidays": { label: "Sviatky v kalendári", start: "fixed" },
  "calendar.offer": { label: "Ponuka uvoľneného termínu", start: "fixed" },
  "calendar.reserved": { label: "Časy vyhradené pre nových klientov", start: "off", modes: PRIVATE_CPP },
  "calendar.waitlist": { label: "Čakací zoznam", start: "on", modes: PRIVATE },
  "calendar.absence": { label: "Neprítomnosť a blokovaný čas", start: "fixed" },
  "calendar.dayend": { label: "Koniec dňa – čo ostalo nezapísané", start: "on" },
  "calendar.workplaces": { label: "Viac pracovísk", start: "off" },
  "calendar.online": { label: "Online sedenia", start: "on" },
  "calendar.feed": { label: "Odber kalendára do iných aplikácií", start: "off" },
  "calendar.print": { label: "Tlač týždňa", start: "fixed" },
  "comm.templates": { label: "Vzory správ", start: "on" },
  "comm.discretion": { label: "Diskrétne znenie správ", start: "fixed" },
  "comm.center": { label: "Spolupráca s centrom", start: "off", modes: ALL_MODES },
  "comm.history": { label: "História správ", start: "fixed" },
  "comm.unsub": { label: "Odhlásenie z pripomienok jedným klikom", start: "fixed" },
  "comm.sender": { label: "Vlastná adresa odosielateľa", start: "off", modes: PRIVATE_CPP },
  "comm.document": { label: "Dokumenty v správach", start: "on" },
  "comm.contract": { label: "Zmluva s klientom", start: "off", modes: PRIVATE_CPP, psychologists: true },
  "comm.feedback": { label: "Spätná väzba od klientov", start: "off", modes: PRIVATE_CPP },
  "page.photo": { label: "Fotka na stránke praxe", start: "on", modes: PRIVATE },
  "page.embed": { label: "Stránka praxe na vlastnom webe", start: "on", modes: PRIVATE },
  "page.directory": { label: "Zápis v adresári odborníkov", start: "off", modes: PRIVATE },
  "calendar.requests": { label: "Žiadosti o termín", start: "on", modes: PRIVATE },
  "calendar.myappts": { label: "Odkaz klienta na jeho termíny", start: "on", modes: PRIVATE },
  "calendar.next": { label: "Ďalší termín po sedení", start: "on" },
  "money.invoices": { label: "Doklady a platby", start: "on", modes: PRIVATE },
  "notes.dictation": { label: "Diktovanie", start: "on" },
  "personal.duties": { label: "Moje povinnosti", start: "on" },
  "security.panic": { label: "Okamžité zamknutie", start: "fixed" },
  "security.share": { label: "Posielanie šifrovaným odkazom", start: "on" },
  "security.clipboard": { label: "Bezpečná schránka", start: "fixed" },
  "security.hello": { label: "Rýchle odomknutie", start: "off" },
  "controls.palette": { label: "Príkazový riadok (Ctrl+K)", start: "fixed" },
  "controls.keys": { label: "Klávesové skratky", start: "fixed" },
  "controls.undo": { label: "Vrátenie poslednej zmeny", start: "fixed" },
  "controls.peek": { label: "Náhľad klienta", start: "on" },
  "controls.pinned": { label: "Pripnutí klienti", start: "fixed" },
  "controls.remember": { label: "Návrat na poslednú obrazovku", start: "fixed" },
  "controls.bell": { label: "Upozornenia v programe", start: "fixed" },
  "controls.discreet": { label: "Diskrétny režim", start: "on" },
  "controls.notify": { label: "Systémové upozornenia", start: "off" },
  "controls.inline": { label: "Úpravy priamo v zozname", start: "fixed" },
  "controls.drop": { label: "Pretiahnutie súborov do programu", start: "fixed" },
  "help.panel": { label: "Panel pomoci", start: "fixed" },
  "help.law": { label: "Právne minimum", start: "fixed" },
  "help.news": { label: "Novinky", start: "on" },
  "help.tips": { label: "Tipy", start: "on" },
  "help.firstdays": { label: "Prvé dni s programom", start: "fixed" },
  "help.beginner": { label: "Režim začiatočníka", start: "off" },
  "cpp.evupp": { label: "Evidencia výkonov pre EvuPP", start: "on", modes: CPP },
  "cpp.quick": { label: "Rýchly záznam výkonu", start: "on", modes: CPP },
  "cpp.summary": { label: "Súhrn výkonov", start: "fixed", modes: CPP },
  "reports.evupp-month": { label: "Termín: výkony do EvuPP za mesiac", start: "on", modes: CPP },
  "reports.501": { label: "Termín: výkaz 5-01", start: "on", modes: CPP },
  "reports.evupp-guideline": { label: "Termín: nové usmernenie EvuPP", start: "on", modes: CPP },
  "reports.evupp-data": { label: "Termín: údaje EvuPP pre financovanie", start: "on", modes: CPP },
  "reports.shared": { label: "Termín: mesačný výkaz spoločného odborníka", start: "off", modes: SCHOOL_CPP },
  "reports.plan": { label: "Termín: plán práce", start: "on", modes: SCHOOL },
  "reports.final": { label: "Termín: záverečná správa", start: "on", modes: SCHOOL },
  "money.prices": { label: "Cenník", start: "fixed", modes: PRIVATE },
  "money.discounts": { label: "Zľavy", start: "on", modes: PRIVATE },
  "money.packages": { label: "Balíky sedení", start: "on", modes: PRIVATE },
  "money.vouchers": { label: "Darčekové poukážky", start: "off", modes: PRIVATE },
  "money.qr": { label: "QR platba na doklade", start: "fixed", modes: PRIVATE },
  "money.email": { label: "Doklady e-mailom", start: "fixed", modes: PRIVATE },
  "money.bank": { label: "Párovanie platieb z výpisu", start: "fixed", modes: PRIVATE },
  "money.payers": { label: "Platitelia", start: "off", modes: PRIVATE },
  "money.peppol": { label: "Elektronické faktúry cez Peppol", start: "off", modes: PRIVATE },
  "reports.efaktura": { label: "Termín: príjem elektronických faktúr", start: "on", modes: PRIVATE },
  "money.accountant": { label: "Podklady pre účtovníka", start: "fixed", modes: PRIVATE },
  "documents.templates": { label: "Vzory dokumentov", start: "on" },
  "documents.referral": { label: "Odporúčania", start: "on" },
  "documents.gdpr": { label: "Žiadosti podľa GDPR", start: "on" },
  "documents.updates": { label: "Aktualizácie vzorov", start: "fixed" },
  "backups.restorecheck": { label: "Skúška obnovy zálohy", start: "fixed" },
  "backups.sync": { label: "Synchronizácia medzi počítačmi", start: "off", modes: ALL_MODES },
  "backups.mirror": { label: "Kópia zálohy na ďalšie miesto", start: "fixed" },
} as const satisfies Record<string, Feature>;

export type FeatureId = keyof typeof FEATURES;

export function isFeatureId(id: string): id is FeatureId {
  return Object.hasOwn(FEATURES, id);
}

/** The practice facts that decide a feature, besides the stored choices. */
export interface FeatureContext {
  readonly mode: Mode;
  readonly coachingOnly: boolean;
}

/** The stored choices: the JSON object of the setting `features`, only its boolean entries. */
export function storedChoices(json: string): Record<string, boolean> {
  let parsed: unknown;
  try {
    parsed = JSON.parse(json);
  } catch {
    return {};
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return {};
  return Object.fromEntries(Object.entries(parsed).filter(([, value]) => typeof value === "boolean"));
}

export function isAvailable(id: FeatureId, context: FeatureContext): boolean {
  const feature: Feature = FEATURES[id];
  if (feature.modes !== undefined && !feature.modes.includes(context.mode)) return false;
  return !(feature.psychologists && context.coachingOnly);
}

/** Whether the user may switch it: available and not fixed. */
export function isSwitchable(id: FeatureId, context: FeatureContext): boolean {
  return isAvailable(id, context) && FEATURES[id].start !== "fixed";
}

export function isOn(id: FeatureId, context: FeatureContext, choices: Readonly<Record<string, boolean>>): boolean {
  if (!isAvailable(id, context)) return false;
  const start: Start = FEATURES[id].start;
  if (start === "fixed") return true;
  return choices[id] ?? start === "on";
}
