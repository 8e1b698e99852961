// What a client card form hands in, and the checks it passes before it is
// stored: trimmed texts, normalised phones, checked e-mails and dates.
import type { ClientRow } from "./client-row";
import { FieldError } from "../errors";
import { isDate } from "../local-time";
import type { Vocabulary } from "../vocabulary";
import { isEmail, isMobile, normalisePhone } from "./contact";
import { checkGuardians, displayName, type CheckedGuardian, type GuardianInput } from "./guardian-input";

export const clientTexts = {
  firstName: "Vyplňte meno.",
  lastName: "Vyplňte priezvisko.",
  birthDate: "Dátum narodenia nie je platný.",
  email: "E-mail nie je platný.",
  minor: (words: Vocabulary) => `Pri maloletom ${words.one.loc} vyplňte zákonného zástupcu.`,
  reminderLang: "Jazyk pripomienok: slovenčina alebo angličtina.",
  informedOn: "Dátum poučenia nie je platný.",
  smsMobile: "SMS pripomienky sa dajú posielať len na mobilné číslo (SK alebo CZ).",
};

/** Problem areas of a pupil (school modes); any other code is stored as none. */
export const PROBLEM_AREAS = ["learning", "behaviour", "emotions", "relations", "family", "career", "other"] as const;

const CLASS_NAME_LENGTH = 20;
const ADULT_AGE = 18;

export interface ClientInput {
  readonly title_before?: string;
  readonly first_name: string;
  readonly last_name: string;
  readonly title_after?: string;
  readonly birth_date?: string | null;
  readonly phone?: string | null;
  readonly email?: string | null;
  readonly address?: string;
  readonly guardian_name?: string;
  readonly guardian_relation?: string;
  readonly guardian_phone?: string | null;
  readonly guardian_email?: string | null;
  readonly partner_id?: string | null;
  readonly reminders?: boolean;
  readonly reminder_lang?: string;
  readonly informed_on?: string | null;
  readonly sms_reminders?: boolean;
  readonly school_id?: string | null;
  readonly class_name?: string;
  readonly area?: string;
  /** When given, the guardians replace the four legacy guardian fields. */
  readonly guardians?: readonly GuardianInput[];
}

/** A client input that passed every check, in the form its columns take. */
export type CheckedClient = Pick<
  ClientRow,
  | "title_before"
  | "first_name"
  | "last_name"
  | "title_after"
  | "birth_date"
  | "phone"
  | "email"
  | "address"
  | "guardian_name"
  | "guardian_relation"
  | "guardian_phone"
  | "guardian_email"
  | "partner_id"
  | "reminders"
  | "reminder_lang"
  | "informed_on"
  | "sms_reminders"
  | "school_id"
  | "class_name"
  | "area"
> & { readonly guardians: readonly CheckedGuardian[] | null };

const trimmed = (text: string | null | undefined) => (text ?? "").trim();
const orNull = (text: string) => (text === "" ? null : text);

function checkedEmail(typed: string | null | undefined, field: string, message: string): string | null {
  const email = trimmed(typed);
  if (email !== "" && !isEmail(email)) throw new FieldError(field, message);
  return orNull(email);
}

function checkedDate(typed: string | null | undefined, field: string, message: string, today: string): string | null {
  const date = trimmed(typed);
  if (date === "") return null;
  if (!isDate(date) || date > today) throw new FieldError(field, message);
  return date;
}

/** Whole years from the birth date to `today`; the birthday itself counts. */
/** Whole years of age on `today`; someone born on 29 February has the birthday on 28 February of other years. */
export function ageOn(birthDate: string, today: string): number {
  const year = Number(today.slice(0, 4));
  const years = year - Number(birthDate.slice(0, 4));
  return today.slice(5) >= birthdayIn(year, birthDate.slice(5)) ? years : years - 1;
}

/** The month and day a birthday falls on in `year`. */
export function birthdayIn(year: number, monthDay: string): string {
  const leap = (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
  return monthDay === "02-29" && !leap ? "02-28" : monthDay;
}

export function checkClient(input: ClientInput, today: string, words: Vocabulary, school: boolean): CheckedClient {
  const guardians = input.guardians === undefined ? null : checkGuardians(input.guardians);
  // A guardian list drives the legacy fields, which mirror its first entry.
  const first = guardians?.[0];
  const legacy =
    guardians === null
      ? {
          guardian_name: trimmed(input.guardian_name),
          guardian_relation: trimmed(input.guardian_relation),
          guardian_phone: normalisePhone(input.guardian_phone, "guardian_phone"),
          guardian_email: checkedEmail(input.guardian_email, "guardian_email", clientTexts.email),
        }
      : {
          guardian_name: first === undefined ? "" : displayName(first),
          guardian_relation: first?.relation ?? "",
          guardian_phone: first?.phone ?? null,
          guardian_email: first?.email ?? null,
        };
  const firstName = trimmed(input.first_name);
  if (firstName === "") throw new FieldError("first_name", clientTexts.firstName);
  const lastName = trimmed(input.last_name);
  if (lastName === "") throw new FieldError("last_name", clientTexts.lastName);
  const birthDate = checkedDate(input.birth_date, "birth_date", clientTexts.birthDate, today);
  const phone = normalisePhone(input.phone, "phone");
  const email = checkedEmail(input.email, "email", clientTexts.email);
  if (birthDate !== null && ageOn(birthDate, today) < ADULT_AGE && legacy.guardian_name === "") {
    throw new FieldError("guardian_name", clientTexts.minor(words));
  }
  const reminderLang = trimmed(input.reminder_lang) || "sk";
  if (reminderLang !== "sk" && reminderLang !== "en") throw new FieldError("reminder_lang", clientTexts.reminderLang);
  const informedOn = checkedDate(input.informed_on, "informed_on", clientTexts.informedOn, today);
  const smsPhone = legacy.guardian_name !== "" ? legacy.guardian_phone : phone;
  if (input.sms_reminders === true && !isMobile(smsPhone)) throw new FieldError("sms_reminders", clientTexts.smsMobile);
  const area = trimmed(input.area);
  return {
    title_before: trimmed(input.title_before),
    first_name: firstName,
    last_name: lastName,
    title_after: trimmed(input.title_after),
    birth_date: birthDate,
    phone,
    email,
    address: trimmed(input.address),
    ...legacy,
    partner_id: orNull(trimmed(input.partner_id)),
    reminders: input.reminders === true ? 1 : 0,
    reminder_lang: reminderLang,
    informed_on: informedOn,
    sms_reminders: input.sms_reminders === true ? 1 : 0,
    school_id: school ? orNull(trimmed(input.school_id)) : null,
    class_name: school ? [...trimmed(input.class_name)].slice(0, CLASS_NAME_LENGTH).join("") : "",
    area: school && (PROBLEM_AREAS as readonly string[]).includes(area) ? area : "",
    guardians,
  };
}
