// How long a client's documentation must be kept: the period of each
// practice mode, worked out from the last contact. Pure, so each mode's rule
// can be read and tested on its own.
import { daysBetween } from "../calendar/wall-time";
import type { Mode } from "../professions";
import { addYears, newYearAfter, slovakDate } from "./record-dates";

export type RetentionState = "none" | "running" | "soon" | "ended";

export interface Retention {
  readonly state: RetentionState;
  /** The last day the documentation must be kept; null without a period. */
  readonly until: string | null;
  readonly daysLeft: number | null;
}

/** What the rule needs to know about the practice. */
export interface RetentionPolicy {
  readonly mode: Mode;
  readonly coach: boolean;
  readonly schoolYears: number;
  readonly coachYears: number;
}

/** What the rule needs to know about the client. */
export interface RetentionFacts {
  readonly last_contact: string | null;
  readonly retention_extended_until: string | null;
  readonly no_retention: number;
}

export const SOON_DAYS = 90;

const PRIVATE_YEARS = 10;
const MIN_SCHOOL_YEARS = 10;

export const RETENTION_BASIS: Readonly<Record<Mode, string>> = {
  private: "§ 10 ods. 1 písm. h) zák. 242/2025 Z. z.",
  school:
    "podľa registratúrneho plánu školy (zák. 395/2002 § 17 ods. 2, vyhl. 628/2002 § 10 ods. 1); správa z diagnostického vyšetrenia žiaka so ŠVVP 5 rokov od ukončenia štúdia (vyhl. 339/2023 § 7 ods. 2 písm. q))",
  cpp: "10 rokov od 1. 1. roka nasledujúceho po uzavretí spisu (vyhl. 339/2023 § 7 ods. 2 písm. e), vyhl. 628/2002 § 10 ods. 4)",
};

function stateOf(until: string, today: string): Retention {
  const daysLeft = daysBetween(today, until);
  const state = daysLeft < 0 ? "ended" : daysLeft <= SOON_DAYS ? "soon" : "running";
  return { state, until, daysLeft };
}

const NONE: Retention = { state: "none", until: null, daysLeft: null };

const endedToday = (today: string): Retention => ({ state: "ended", until: today, daysLeft: 0 });

// The computed end, unless the user kept the documentation longer.
function extended(computed: string, facts: RetentionFacts): string {
  const longer = facts.retention_extended_until;
  return longer !== null && longer > computed ? longer : computed;
}

export function retentionOf(facts: RetentionFacts, policy: RetentionPolicy, today: string): Retention {
  if (facts.no_retention === 1) return endedToday(today);
  const last = facts.last_contact;
  if (policy.coach) return coachingRetention(facts, policy.coachYears, today);
  if (last === null) return NONE;
  if (policy.mode === "private") return stateOf(extended(addYears(last, PRIVATE_YEARS), facts), today);
  const years = Math.max(MIN_SCHOOL_YEARS, policy.schoolYears);
  // A centre counts from the new year after the file closed; a school from the last contact.
  const start = policy.mode === "cpp" ? newYearAfter(last) : last;
  return stateOf(extended(addYears(start, years), facts), today);
}

// A coaching practice keeps records only as long as it chose to.
function coachingRetention(facts: RetentionFacts, years: number, today: string): Retention {
  const last = facts.last_contact;
  if (last === null) return NONE;
  if (years > 0) return stateOf(extended(addYears(last, years), facts), today);
  const longer = facts.retention_extended_until;
  if (longer !== null && longer >= today) return stateOf(longer, today);
  return endedToday(today);
}

/** Why the documentation cannot be erased yet; empty when it can. */
export function erasureWarning(retention: Retention, policy: RetentionPolicy): string {
  if (retention.state === "ended" || retention.state === "none" || retention.until === null) return "";
  const date = slovakDate(retention.until);
  if (policy.coach) {
    return `Záznamy ste sa rozhodli uchovávať do ${date}. Pred týmto dňom ich zmažete až po skrátení lehoty v Nastaveniach › Moje údaje.`;
  }
  if (policy.mode !== "private") {
    return `Dokumentáciu o poskytovaní odbornej starostlivosti treba uchovávať do ${date} (lehota podľa registratúrneho plánu, nastavená v Moje údaje). Výmaz pred týmto dňom nie je možný – vymazať sa dajú len údaje, ktoré uchovávať netreba (napr. kontakt na pripomienky).`;
  }
  return `Dokumentáciu treba uchovávať do ${date} (10 rokov od posledného poskytnutia psychologickej činnosti (posledného sedenia), § 10 ods. 1 písm. h) zákona č. 242/2025 Z. z.). Výmaz pred týmto dňom nie je možný – vymazať sa dajú len údaje, ktoré zákon neukladá (napr. kontakt na pripomienky).`;
}
