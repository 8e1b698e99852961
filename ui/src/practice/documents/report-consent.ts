// In school modes a report about a pupil leaves only as the pupil's consents
// on the card allow: a referral, an examination report or any document with
// a recipient needs the consent to send a report, and an adult pupil's
// report that goes to anyone but the pupil needs the consent to inform
// others. Consent forms and support statements are not reports.
import type { ClientRow } from "../clients/client-row";
import { isAdult, reportConsentProblem, schoolConsents } from "../school/consents";
import type { PracticeScope } from "../scope";

const EXAMINATION_REPORTS: readonly string[] = ["sch-diag-report", "cpp-diag-report"];
const NOT_REPORTS: readonly string[] = ["sch-consent-minor", "sch-consent-adult", "sch-support-statement", "cpp-support-statement"];

/** `builtinId`: the built-in the template is or was copied from. */
export function isReport(kind: string, builtinId: string | null, recipient: string): boolean {
  if (builtinId !== null && NOT_REPORTS.includes(builtinId)) return false;
  return kind === "referral" || (builtinId !== null && EXAMINATION_REPORTS.includes(builtinId)) || recipient !== "";
}

/** Why the pupil's consents do not let the report go to the recipient, or null. */
export async function reportRefusal(scope: PracticeScope, client: ClientRow, recipient: string): Promise<string | null> {
  const email = (client.email ?? "").trim().toLowerCase();
  const toOwnEmail = email !== "" && recipient.trim().toLowerCase() === email;
  return reportConsentProblem(await schoolConsents(scope, client.id), isAdult(client.birth_date, scope.today()), toOwnEmail);
}
