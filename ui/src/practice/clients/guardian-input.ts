// Guardians as a form hands them in: at most two, each with a name, and the
// legacy single-text guardian name taken apart into its pieces.
import { FieldError } from "../errors";
import { isEmail, normalisePhone } from "./contact";

export const guardianTexts = {
  tooMany: "Najviac dvaja zákonní zástupcovia.",
  firstName: (position: number) => `Vyplňte meno ${position}. zákonného zástupcu.`,
  lastName: (position: number) => `Vyplňte priezvisko ${position}. zákonného zástupcu.`,
  email: "E-mail zástupcu nie je platný.",
};

export interface GuardianInput {
  /** The stored guardian this entry edits; none or empty for a new one. */
  readonly id?: string;
  readonly title_before?: string;
  readonly first_name?: string;
  readonly last_name?: string;
  readonly title_after?: string;
  readonly relation?: string;
  readonly phone?: string | null;
  readonly email?: string | null;
  readonly reminders?: boolean;
  readonly conflict?: boolean;
  readonly conflict_note?: string;
}

export interface GuardianName {
  readonly title_before: string;
  readonly first_name: string;
  readonly last_name: string;
  readonly title_after: string;
}

export interface CheckedGuardian extends GuardianName {
  readonly id: string | null;
  readonly position: 1 | 2;
  readonly relation: string;
  readonly phone: string | null;
  readonly email: string | null;
  readonly reminders: number;
  readonly conflict: number;
  readonly conflict_note: string;
}

const trimmed = (text: string | null | undefined) => (text ?? "").trim();

/** Titles before, first and last name, then ", " and the title after when there is one. */
export function displayName(name: GuardianName): string {
  const main = [name.title_before, name.first_name, name.last_name].filter((part) => part !== "").join(" ");
  return name.title_after === "" ? main : `${main}, ${name.title_after}`;
}

export function checkGuardians(entries: readonly GuardianInput[]): CheckedGuardian[] {
  const given = entries.filter((entry) =>
    [entry.title_before, entry.first_name, entry.last_name, entry.title_after, entry.relation, entry.phone, entry.email].some(
      (text) => trimmed(text) !== "",
    ),
  );
  if (given.length > 2) throw new FieldError("guardians", guardianTexts.tooMany);
  return given.map((entry, index) => {
    const position = (index + 1) as 1 | 2;
    const field = (name: string) => `guardian${position}_${name}`;
    const firstName = trimmed(entry.first_name);
    if (firstName === "") throw new FieldError(field("first_name"), guardianTexts.firstName(position));
    const lastName = trimmed(entry.last_name);
    if (lastName === "") throw new FieldError(field("last_name"), guardianTexts.lastName(position));
    const email = trimmed(entry.email);
    if (email !== "" && !isEmail(email)) throw new FieldError(field("email"), guardianTexts.email);
    const conflict = entry.conflict === true;
    return {
      id: trimmed(entry.id) === "" ? null : trimmed(entry.id),
      position,
      title_before: trimmed(entry.title_before),
      first_name: firstName,
      last_name: lastName,
      title_after: trimmed(entry.title_after),
      relation: trimmed(entry.relation),
      phone: normalisePhone(entry.phone, field("phone")),
      email: email === "" ? null : email,
      // The first guardian always receives reminders; the second only when asked.
      reminders: position === 1 || entry.reminders === true ? 1 : 0,
      conflict: conflict ? 1 : 0,
      conflict_note: conflict ? trimmed(entry.conflict_note) : "",
    };
  });
}

/**
 * Takes a legacy guardian name apart: the text after the first comma is the
 * title after; leading words of 2–7 letters and a period are titles before,
 * while more than one word remains; the last word is the last name.
 */
export function splitLegacyName(text: string): GuardianName {
  const comma = text.indexOf(",");
  const titleAfter = comma < 0 ? "" : text.slice(comma + 1).trim();
  const words = (comma < 0 ? text : text.slice(0, comma)).trim().split(/\s+/).filter((word) => word !== "");
  const titles: string[] = [];
  while (words.length > 1 && /^\p{L}{2,7}\.$/u.test(words[0]!)) titles.push(words.shift()!);
  const lastName = words.pop() ?? "";
  return { title_before: titles.join(" "), first_name: words.join(" "), last_name: lastName, title_after: titleAfter };
}
