// A pupil's school consents: kept on the card as a JSON object keyed by the
// consent's id. Which consents are asked depends on whether the pupil is
// adult (from the 18th birthday).
import { transaction } from "../connection";
import { FieldError } from "../errors";
import { isDate } from "../local-time";
import type { PracticeScope } from "../scope";
import { slovakDate } from "../calendar/wall-time";
import { ageOn } from "../clients/client-input";

export type ConsentId = "inform" | "copies" | "report" | "team";

export interface Consent {
  readonly value: "yes" | "no";
  readonly on: string | null;
  readonly by: "guardian" | "pupil";
  /** The recipient; only `inform` and `report` carry one. */
  readonly to: string;
}

export type Consents = Partial<Record<ConsentId, Consent>>;

interface ConsentSpec {
  readonly id: ConsentId;
  readonly label: string;
  readonly adult: boolean;
  readonly minor: boolean;
  readonly short: string;
  readonly recipient: boolean;
}

export const SCHOOL_CONSENTS: readonly ConsentSpec[] = [
  { id: "inform", label: "Informovať o priebehu, zisteniach a záveroch starostlivosti", adult: true, minor: false, short: "informovanie iných", recipient: true },
  { id: "copies", label: "Kópie správ z vyšetrení (lekár, CPP) uložiť v dokumentácii", adult: true, minor: true, short: "kópie správ", recipient: false },
  { id: "report", label: "Vypracovať a zaslať správu o starostlivosti", adult: true, minor: true, short: "zaslanie správy", recipient: true },
  { id: "team", label: "Prizvať ku konzultácii školský podporný tím alebo triedneho učiteľa", adult: false, minor: true, short: "konzultácia v ŠPT", recipient: false },
];

const RECIPIENT_LENGTH = 200;
const ADULT_AGE = 18;

export const consentTexts = {
  informedOn: "Dátum informovaného súhlasu nie je platný.",
  missing: "Karta neexistuje.",
  notRecorded: "nezapísané",
  none: "žiadne ďalšie súhlasy",
  reportRefused: (date: string | null) => `Súhlas so zaslaním správy bol odmietnutý${date === null ? "" : ` (${slovakDate(date)})`}.`,
  reportMissing: "Súhlas so zaslaním správy nie je v karte zapísaný.",
  adultRefused: "Plnoletý žiak nesúhlasil s informovaním iných – správa nejde jemu.",
  adultMissing: "Plnoletý žiak: súhlas s informovaním iných nie je zapísaný a správa nejde na jeho e-mail.",
};

export function isAdult(birthDate: string | null, today: string): boolean {
  return birthDate !== null && isDate(birthDate) && ageOn(birthDate, today) >= ADULT_AGE;
}

/** The consents asked of this pupil, in the table's order. */
export function offeredConsents(birthDate: string | null, today: string): ConsentSpec[] {
  const adult = isAdult(birthDate, today);
  return SCHOOL_CONSENTS.filter((spec) => (adult ? spec.adult : spec.minor));
}

/**
 * The consents as stored: known ids with a yes or no only. A date that is
 * not one becomes none, and a recipient longer than 200 characters is cut
 * rather than losing the consent it belongs to.
 */
export function normaliseConsents(value: unknown): Consents {
  let parsed = value;
  if (typeof value === "string") {
    try {
      parsed = value === "" ? {} : JSON.parse(value);
    } catch {
      return {};
    }
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return {};
  const entries = parsed as Record<string, unknown>;
  const result: Consents = {};
  for (const spec of SCHOOL_CONSENTS) {
    const entry = entries[spec.id];
    if (typeof entry !== "object" || entry === null) continue;
    const fields = entry as Record<string, unknown>;
    if (fields["value"] !== "yes" && fields["value"] !== "no") continue;
    const on = typeof fields["on"] === "string" && isDate(fields["on"]) ? fields["on"] : null;
    const to = spec.recipient && typeof fields["to"] === "string" ? [...fields["to"].trim()].slice(0, RECIPIENT_LENGTH).join("") : "";
    result[spec.id] = { value: fields["value"], on, by: fields["by"] === "pupil" ? "pupil" : "guardian", to };
  }
  return result;
}

/** The stored text: the object's JSON, or empty when it holds nothing. */
export function storedConsents(consents: Consents): string {
  return Object.keys(consents).length === 0 ? "" : JSON.stringify(consents);
}

/** "zaslanie správy: áno (3. 9. 2026, zákonný zástupca, CPP Nitra)" or "…: nezapísané". */
export function consentLine(id: ConsentId, consent: Consent | undefined): string {
  const spec = SCHOOL_CONSENTS.find((entry) => entry.id === id)!;
  if (consent === undefined) return `${spec.short}: ${consentTexts.notRecorded}`;
  const details = [consent.on === null ? "" : slovakDate(consent.on), consent.by === "pupil" ? "žiak" : "zákonný zástupca", consent.to].filter((part) => part !== "");
  return `${spec.short}: ${consent.value === "yes" ? "áno" : "nie"} (${details.join(", ")})`;
}

/** The pupil's consents as stored. */
export async function schoolConsents(scope: PracticeScope, clientId: string): Promise<Consents> {
  const [row] = await scope.db.all<{ school_consents: string }>("SELECT school_consents FROM clients WHERE id = ?", [clientId]);
  return normaliseConsents(row?.school_consents ?? "");
}

export async function saveSchoolConsents(scope: PracticeScope, clientId: string, consents: unknown, informedOn: string | null): Promise<void> {
  scope.requireEditable();
  if (informedOn !== null && (!isDate(informedOn) || informedOn > scope.today())) throw new FieldError("informed_on", consentTexts.informedOn);
  const normalised = normaliseConsents(consents);
  await transaction(scope.db, async (tx) => {
    const changed = await tx.run("UPDATE clients SET school_consents = ? WHERE id = ?", [storedConsents(normalised), clientId]);
    if (changed === 0) throw new FieldError("clientId", consentTexts.missing);
    if (informedOn !== null) await tx.run("UPDATE clients SET informed_on = ?, informed_how = 'onsite' WHERE id = ?", [informedOn, clientId]);
    const listed = SCHOOL_CONSENTS.filter((spec) => normalised[spec.id] !== undefined).map(
      (spec) => `${spec.short} ${normalised[spec.id]!.value === "yes" ? "áno" : "nie"}`,
    );
    const parts = [informedOn === null ? "" : `informovaný súhlas ${slovakDate(informedOn)}`, listed.length === 0 ? consentTexts.none : listed.join(", ")];
    await scope.log("client.consents", clientId, parts.filter((part) => part !== "").join(" · "), tx);
  });
}

/**
 * Why a report may not be sent, or null when it may: the pupil's consent to
 * a report, and for an adult pupil the consent to inform others unless the
 * report goes to the pupil's own e-mail.
 */
export function reportConsentProblem(consents: Consents, adult: boolean, toPupilsOwnEmail: boolean): string | null {
  const report = consents.report;
  if (report === undefined) return consentTexts.reportMissing;
  if (report.value === "no") return consentTexts.reportRefused(report.on);
  if (!adult || toPupilsOwnEmail) return null;
  if (consents.inform === undefined) return consentTexts.adultMissing;
  return consents.inform.value === "no" ? consentTexts.adultRefused : null;
}
