// After a quick unlock the password itself is not typed. So that it is not
// forgotten, it is asked for once it has not been typed for two weeks; the
// user may put that off twice.
import { isDate } from "../practice/local-time";

export type PasswordAge =
  /** Typed recently enough. */
  | { readonly kind: "fresh" }
  /** No usable date of the last entry: today counts as one, nothing is asked. */
  | { readonly kind: "record" }
  /** Ask for it; `later` postponements are left (0: it is required now). */
  | { readonly kind: "ask"; readonly later: number };

const ASK_AFTER_DAYS = 14;
const POSTPONEMENTS = 2;
const DAY_MS = 86_400_000;

// Noon UTC keeps a day a day across daylight-saving changes.
function noonUtc(date: string): number {
  const [year, month, day] = date.split("-").map(Number) as [number, number, number];
  return Date.UTC(year, month - 1, day, 12);
}

/** `passwordAt` and `today` are YYYY-MM-DD; `postponed` is the setting `password_later`. */
export function passwordAge(passwordAt: string, postponed: number, today: string): PasswordAge {
  if (!isDate(passwordAt)) return { kind: "record" };
  const days = Math.floor((noonUtc(today) - noonUtc(passwordAt)) / DAY_MS);
  if (days < 0) return { kind: "record" };
  if (days < ASK_AFTER_DAYS) return { kind: "fresh" };
  return { kind: "ask", later: Math.max(0, POSTPONEMENTS - postponed) };
}
