// What every PDF of the practice says about who made it, and which of the
// three wordings (private practice, school modes, coaching) it uses.
import { displayName } from "../../clients/guardian-input";
import type { Settings } from "../../settings/defaults";

export type Wording = "private" | "school" | "coaching";

export type Practitioner = Pick<Settings, "title_before" | "first_name" | "last_name" | "title_after" | "profession" | "licence_no" | "address" | "ico">;

export function wordingOf(practice: { readonly school: boolean; readonly coach: boolean }): Wording {
  if (practice.school) return "school";
  return practice.coach ? "coaching" : "private";
}

/** Name; profession · "reg. č." number; address; "IČO" number — each only when filled. */
export function practiceLines(me: Practitioner): string[] {
  const profession = [me.profession, me.licence_no === "" ? "" : `reg. č. ${me.licence_no}`].filter((part) => part !== "").join(" · ");
  return [displayName(me), profession, me.address, me.ico === "" ? "" : `IČO ${me.ico}`].filter((line) => line.trim() !== "");
}
