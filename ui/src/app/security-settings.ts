// What the pane "Heslo a ochrana" changes: the password, the recovery key,
// the printed shares for trusted persons, strict mode and the auto-lock time.
// Every change is journalled.
import { secretToWords } from "../vault/recovery-words";
import { afterNewRecoveryKey } from "./backup-discards";
import type { AppController } from "./controller.svelte";
import type { WrittenArchive } from "./upkeep";
import { atField, checkNewPassword, requirePassword } from "./vault-input";

export const securityTexts = {
  passwordChanged: "Heslo je zmenené. Odteraz odomykajte novým heslom.",
  passwordJournal: "heslo k záznamom zmenené",
  recoveredJournal: "heslo k záznamom zmenené obnovovacími slovami",
  recovered:
    "Heslo je zmenené. Obnovovacie slová ostávajú rovnaké – ak ich mohol vidieť niekto iný, vytvorte si nové (Nastavenia › Heslo a ochrana).",
  recoveryJournal: (words: number) => `nový obnovovací kľúč (${words} slov)`,
  trustedJournal: "tri časti obnovovacieho kľúča pre dôveryhodné osoby",
  strictOn: "Prísny režim je zapnutý. Vypnete ho v Nastaveniach › Heslo a ochrana.",
  strictOff: "Prísny režim je vypnutý.",
  strictJournal: (on: boolean) => (on ? "prísny režim zapnutý" : "prísny režim vypnutý"),
  lockSaved: (minutes: number) => `Program sa zamkne po ${minutes} min bez práce.`,
};

/** Fields: "current", "password", "again". */
export async function changePassword(c: AppController, current: string, password: string, again: string): Promise<void> {
  requirePassword(current, "current");
  checkNewPassword(password, again);
  const practice = c.requirePractice();
  try {
    await c.requireBackend().vaultChangePassword(current, password);
  } catch (error) {
    throw atField(error, "current");
  }
  await practice.log("security.password", null, securityTexts.passwordJournal);
  await c.bookkeep({ password_at: c.today(), password_later: 0 });
  c.notices.notify(securityTexts.passwordChanged);
}

/** The recovery words of the practice, after the password was checked. Field: "current". */
export async function revealRecoveryWords(c: AppController, current: string): Promise<string[]> {
  requirePassword(current, "current");
  const backend = c.requireBackend();
  try {
    await backend.vaultVerifyCurrent(current);
  } catch (error) {
    throw atField(error, "current");
  }
  const secret = await backend.vaultRecoverySecret();
  try {
    return await secretToWords(secret);
  } finally {
    secret.fill(0);
  }
}

/**
 * Replaces the recovery key with `secret`, whose words the user has written
 * down and confirmed; the printed shares of the old key are forgotten. The
 * caller zeroes `secret`. Field: "current".
 */
export async function replaceRecoveryKey(c: AppController, current: string, secret: Uint8Array): Promise<void> {
  requirePassword(current, "current");
  const practice = c.requirePractice();
  try {
    await c.requireBackend().vaultSetRecovery(current, secret);
  } catch (error) {
    throw atField(error, "current");
  }
  const words = secret.length === 32 ? 24 : 12;
  c.recoveryWords = words;
  await practice.log("security.recovery", null, securityTexts.recoveryJournal(words));
  await practice.writeSettings({
    trusted_created: "",
    trusted_holders: "",
    trusted_set: "",
    trusted_set_at: "",
    recovery_confirmed: c.today(),
  });
  await c.reloadSettings();
  // Only a backup made now is sealed with the new key; an earlier one of this session is not.
  let written: WrittenArchive | null = null;
  try {
    written = await c.backup.run(practice, true, false);
  } catch {
    written = null;
  }
  await afterNewRecoveryKey(c, written);
}

/** Three shares of the recovery key to print; any two give it back. Field: "current". */
export async function trustedShares(c: AppController, current: string): Promise<string[]> {
  requirePassword(current, "current");
  const practice = c.requirePractice();
  let shares: string[];
  try {
    shares = await c.requireBackend().trustedSplit(current);
  } catch (error) {
    throw atField(error, "current");
  }
  await practice.log("trusted.create", null, securityTexts.trustedJournal);
  await practice.writeSettings({ trusted_created: c.today() });
  await c.reloadSettings();
  return shares;
}

export async function setStrict(c: AppController, on: boolean): Promise<void> {
  const practice = c.requirePractice();
  await c.requireBackend().vaultSetStrict(on);
  c.strict = on;
  await practice.log("security.strict", null, securityTexts.strictJournal(on));
  c.notices.notify(on ? securityTexts.strictOn : securityTexts.strictOff);
}

/** Field: "lock_minutes". */
export async function setLockMinutes(c: AppController, minutes: number): Promise<void> {
  await c.requirePractice().saveSettings({ lock_minutes: minutes });
  await c.reloadSettings();
  c.touch();
  c.notices.notify(securityTexts.lockSaved(minutes));
}
