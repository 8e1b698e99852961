// Guessing voucher codes is slowed down: from the fifth valid-looking code in
// a row that no voucher has, every further lookup waits, twice as long each
// time, up to a quarter of an hour. The count lives in the setting
// `voucher_attempts` so that restarting the program does not reset it.

export interface Attempts {
  readonly fails: number;
  /** Epoch milliseconds before which no code is looked up; 0 for none. */
  readonly until: number;
}

const FREE_FAILS = 4;
const FIRST_WAIT_MS = 30_000;
const LONGEST_WAIT_MS = 15 * 60_000;

export const attemptTexts = {
  wait: (wait: string) => `Príliš veľa neplatných kódov za sebou. Ďalší kód skúste o ${wait}.`,
};

export function attemptsOf(stored: string): Attempts {
  try {
    const parsed = JSON.parse(stored) as Partial<Attempts>;
    const fails = Number.isInteger(parsed.fails) && parsed.fails! > 0 ? parsed.fails! : 0;
    const until = Number.isFinite(parsed.until) ? parsed.until! : 0;
    return { fails, until };
  } catch {
    return { fails: 0, until: 0 };
  }
}

/** The attempts after one more failure at `now`. */
export function failed(attempts: Attempts, now: number): Attempts {
  const fails = attempts.fails + 1;
  if (fails <= FREE_FAILS) return { fails, until: 0 };
  return { fails, until: now + Math.min(FIRST_WAIT_MS * 2 ** (fails - FREE_FAILS - 1), LONGEST_WAIT_MS) };
}

/** The message when a lookup at `now` has to wait, else null. */
export function waitMessage(attempts: Attempts, now: number): string | null {
  const left = attempts.until - now;
  if (left <= 0) return null;
  const seconds = Math.ceil(left / 1000);
  return attemptTexts.wait(seconds < 90 ? `${seconds} s` : `${Math.ceil(seconds / 60)} min`);
}
