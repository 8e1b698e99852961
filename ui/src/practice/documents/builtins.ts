// The built-in templates, as the practice's mode offers them. School and
// centre modes get the common ones reworded by fixed phrase replacements, and
// such a reworded template counts as one version newer than its base.
import type { Mode, Role } from "../professions";
import { CENTRE_BODIES, COMMON_BODIES, PRIVATE_CONFIDENTIALITY, SCHOOL_BODIES, SCHOOL_CONFIDENTIALITY } from "./builtin-bodies";

export type TemplateKind = "referral" | "confirmation" | "gdpr-info" | "gdpr-record" | "gdpr-answer" | "letter";

export interface Builtin {
  readonly id: string;
  readonly version: number;
  readonly kind: TemplateKind;
  readonly name: string;
  /** When to use it, for the list of templates. */
  readonly use: string;
  /** About one client: issued only from a client's card. */
  readonly aboutClient: boolean;
  readonly body: string;
}

type Definition = Omit<Builtin, "body">;

const COMMON: readonly Definition[] = [
  { id: "referral", version: 2, kind: "referral", name: "Odporúčací list k inému odborníkovi", use: "Keď posielate klienta k inému odborníkovi.", aboutClient: true },
  { id: "confirmation", version: 1, kind: "confirmation", name: "Potvrdenie o návšteve", use: "Pre zamestnávateľa alebo školu, bez obsahu návštevy.", aboutClient: true },
  { id: "gdpr-info", version: 2, kind: "gdpr-info", name: "Informácie o spracúvaní osobných údajov (čl. 13 GDPR)", use: "Na prvé stretnutie.", aboutClient: false },
  { id: "gdpr-record", version: 2, kind: "gdpr-record", name: "Záznam o spracovateľských činnostiach (čl. 30 GDPR)", use: "Pre vlastnú evidenciu a kontrolu.", aboutClient: false },
  { id: "gdpr-answer", version: 1, kind: "gdpr-answer", name: "Odpoveď na žiadosť podľa GDPR", use: "Z obrazovky Žiadosti podľa GDPR.", aboutClient: false },
];

const SCHOOL: readonly Definition[] = [
  { id: "sch-consent-minor", version: 2, kind: "letter", name: "Informovaný súhlas zákonného zástupcu (žiak do 18 rokov)", use: "Pred začiatkom starostlivosti o žiaka do 18 rokov.", aboutClient: true },
  { id: "sch-consent-adult", version: 2, kind: "letter", name: "Informovaný súhlas plnoletého žiaka", use: "Pred začiatkom starostlivosti o plnoletého žiaka.", aboutClient: true },
  { id: "sch-contract", version: 1, kind: "letter", name: "Poradenský kontrakt", use: "Dohoda so žiakom o cieli a pravidlách spolupráce.", aboutClient: true },
  { id: "sch-support-statement", version: 3, kind: "letter", name: "Vyjadrenie k poskytnutiu podporného opatrenia", use: "Na žiadosť školy o podporné opatrenie.", aboutClient: true },
  { id: "sch-diag-report", version: 1, kind: "letter", name: "Správa z orientačnej diagnostiky (podklad pre CPP)", use: "Ako podklad pre centrum poradenstva a prevencie.", aboutClient: true },
];

const CENTRE: readonly Definition[] = [
  { id: "cpp-diag-report", version: 1, kind: "letter", name: "Správa z diagnostického vyšetrenia", use: "Po diagnostickom vyšetrení.", aboutClient: true },
  { id: "cpp-support-statement", version: 1, kind: "letter", name: "Vyjadrenie na účel poskytnutia podporného opatrenia", use: "Pre školu, ktorá žiada o podporné opatrenie.", aboutClient: true },
  { id: "cpp-progress-report", version: 1, kind: "letter", name: "Správa o priebehu odbornej starostlivosti", use: "Priebežná správa pre zákonného zástupcu.", aboutClient: true },
  { id: "cpp-school-info", version: 1, kind: "letter", name: "Informácia škole o potrebách dieťaťa (§ 130 ods. 8)", use: "Škole; potom treba bezodkladne informovať zákonného zástupcu.", aboutClient: true },
];

const BODIES: Readonly<Record<string, string>> = { ...COMMON_BODIES, ...SCHOOL_BODIES, ...CENTRE_BODIES };

// Phrase → [school, centre]. Longer phrases first, so that none is cut by a shorter one.
const REWORDING: readonly (readonly [string, string, string])[] = [
  ["Klient/ka súhlasí", "Žiak/žiačka (zákonný zástupca) súhlasí", "Dieťa (zákonný zástupca) súhlasí"],
  ["Dotknuté osoby: klienti,", "Dotknuté osoby: žiaci,", "Dotknuté osoby: deti,"],
  ["klienta/klientku", "žiaka/žiačku", "dieťa"],
  [PRIVATE_CONFIDENTIALITY, SCHOOL_CONFIDENTIALITY, SCHOOL_CONFIDENTIALITY],
];

// School templates name the school psychologist; other roles put their own words.
const ROLE_WORDS: readonly (readonly [Role, string])[] = [
  ["special", "školský špeciálny pedagóg"],
  ["therapeutic", "liečebný pedagóg"],
  ["logoped", "školský logopéd"],
  ["social", "sociálny pedagóg"],
];

export const COACHING_BUILTINS: readonly string[] = ["confirmation", "gdpr-answer"];

/** The built-ins the practice offers, worded for its mode and roles. */
export function builtinsFor(mode: Mode, coach: boolean, roles: readonly Role[]): Builtin[] {
  if (mode === "private") {
    const offered = coach ? COMMON.filter((definition) => COACHING_BUILTINS.includes(definition.id)) : COMMON;
    return offered.map((definition) => ({ ...definition, body: BODIES[definition.id]! }));
  }
  const column = mode === "school" ? 1 : 2;
  const common = COMMON.map((definition) => ({
    ...definition,
    version: definition.version + 1,
    body: REWORDING.reduce((body, phrases) => body.replaceAll(phrases[0], phrases[column]!), BODIES[definition.id]!),
  }));
  const own = (mode === "school" ? SCHOOL : CENTRE).map((definition) => ({ ...definition, body: roleWorded(BODIES[definition.id]!, roles) }));
  return [...common, ...own];
}

function roleWorded(body: string, roles: readonly Role[]): string {
  if (roles.length === 0 || roles.includes("psych")) return body;
  const role = ROLE_WORDS.find(([candidate]) => roles.includes(candidate));
  return role === undefined ? body : body.replaceAll("školský psychológ", role[1]);
}

/** The label of a template kind; `gdpr-info` names the mode's people in accusative plural. */
export function kindLabel(kind: string, manyAccusative: string): string {
  const labels: Readonly<Record<TemplateKind, string>> = {
    referral: "Odporúčací list",
    confirmation: "Potvrdenie",
    "gdpr-info": `GDPR – informácie pre ${manyAccusative}`,
    "gdpr-record": "GDPR – záznam o spracovateľských činnostiach",
    "gdpr-answer": "GDPR – odpoveď na žiadosť",
    letter: "List / iný dokument",
  };
  return labels[kind as TemplateKind] ?? labels.letter;
}

export const TEMPLATE_KINDS: readonly TemplateKind[] = ["referral", "confirmation", "gdpr-info", "gdpr-record", "gdpr-answer", "letter"];
