// Wrong passwords typed at the lock screen since the last successful unlock.
// The journal keeps each one; the setting `last_unlock` marks the last unlock.
import { counted } from "../core/plural";
import type { Connection } from "../practice/connection";

export const UNLOCK_FAILED = "security.unlock_failed";
export const UNLOCK_FAILED_DETAIL = "nesprávne heslo na zamknutej obrazovke";

export function failedAttemptsText(count: number): string {
  const attempts = counted(count, ["nesprávne heslo", "nesprávne heslá", "nesprávnych hesiel"]);
  return `Od posledného odomknutia: ${attempts}. Ak ste to neboli vy, zmeňte heslo (Nastavenia › Heslo a ochrana).`;
}

export interface FailedAttempts {
  readonly count: number;
  /** The newest journal id counted, so the next report starts after it. */
  readonly upToId: number;
}

/**
 * Journal stamps have minute precision, so a failure in the minute of the
 * last unlock may lie before or after it. Such failures count, unless this
 * session already reported them (`reportedUpToId`).
 */
export async function failedAttemptsSince(db: Connection, lastUnlock: string, reportedUpToId: number): Promise<FailedAttempts> {
  const [row] = await db.all<{ count: number; upToId: number | null }>(
    "SELECT COUNT(*) AS count, MAX(id) AS upToId FROM journal WHERE action = ? AND at >= ? AND id > ?",
    [UNLOCK_FAILED, lastUnlock, reportedUpToId],
  );
  return { count: row?.count ?? 0, upToId: row?.upToId ?? reportedUpToId };
}
