// The warnings about the practice's backups, recomputed after each backup
// and on the background cycle: copies that have not left this computer for
// too long, backups that live only on the data's own disk, and restore tests
// that failed. The disk's free space has its own warning (desktop).
import { withPlatformNames } from "../../core/platform-names";
import type { BackupMode, CopyTarget, RestoreCheck } from "./backup-records";

const DAY_MS = 86_400_000;

export type WarningLevel = "alarm" | "warn" | "info";

export interface BackupWarning {
  readonly id: "online" | "offsite" | "place" | "restore";
  readonly level: WarningLevel;
  readonly text: string;
}

export const warningTexts = {
  online: (days: number | null) =>
    `Záloha do úložiska Talvoris neprebehla ${days === null ? "ešte ani raz" : `${days} dní`} – skontrolujte internet a prihlásenie (Nastavenia › Zálohy).`,
  offsite: (days: number, sinceChoosing: boolean) =>
    `${sinceChoosing ? `Od voľby spôsobu (${days} dní)` : `${days} dní`} ste neuložili kópiu zálohy mimo počítača – „Uložiť kópiu zálohy…“ v Nastaveniach › Zálohy.`,
  placeTitle: "Zálohy sú len na tomto disku",
  placeText: withPlatformNames(
    "Pri poruche disku alebo preinštalovaní Windows by ste prišli o kartotéku aj o zálohy. Pomôže záloha navyše na USB disk alebo NAS, kópia na iný disk alebo profesionálna záloha.",
  ),
  restoreOnce:
    "Poslednú zálohu sa nepodarilo skúšobne obnoviť – program to zajtra skúsi znova; hneď to skúsite v Nastaveniach › Zálohy.",
  restoreRepeated:
    "Zálohu sa opakovane nepodarilo obnoviť – v Nastaveniach › Zálohy kliknite „Zálohovať teraz“ a potom „Vyskúšať obnovu teraz“; ak to nepomôže, napíšte nám (Pomocník › Podpora).",
  diskFull:
    "Na disku nie je miesto – nič sa neuložilo. Uvoľnite miesto (vysypte Kôš, zmažte veľké súbory) a skúste znova; rozpísaný text ostáva otvorený.",
};

export interface BackupFacts {
  readonly now: Date;
  readonly mode: BackupMode;
  readonly backupExists: boolean;
  readonly backupFolder: string;
  readonly dataFolder: string;
  readonly targets: readonly CopyTarget[];
  readonly restoreCheck: RestoreCheck | null;
}

/** Whole days from an ISO time to now; null when there is no valid time. */
function daysSince(iso: string, now: Date): number | null {
  const then = Date.parse(iso);
  if (iso === "" || Number.isNaN(then)) return null;
  return Math.floor((now.getTime() - then) / DAY_MS);
}

const smaller = (a: number | null, b: number | null) => (a === null ? b : b === null ? a : Math.min(a, b));

/** Upper-case letter and colon; two backslashes and the server; or the mount root of a path. */
export function driveOf(path: string): string {
  const letter = /^([A-Za-z]):/u.exec(path);
  if (letter) return `${letter[1]!.toUpperCase()}:`;
  const server = /^\\\\([^\\/]+)/u.exec(path);
  if (server) return `\\\\${server[1]!.toLowerCase()}`;
  const mount = /^\/(?:Volumes\/[^/]+|media\/[^/]+\/[^/]+|mnt\/[^/]+|run\/media\/[^/]+\/[^/]+)/u.exec(path);
  return mount ? mount[0] : "/";
}

export function inCloudFolder(path: string): boolean {
  return /onedrive|dropbox|google drive|googledrive|my drive|icloud/iu.test(path);
}

/** An error about a full disk, whichever layer reported it. */
export function isDiskFull(message: string): boolean {
  return /disk is full|SQLITE_FULL|not enough space|os error 112|no space left|os error 28|ENOSPC/iu.test(message);
}

export function backupWarnings(facts: BackupFacts): BackupWarning[] {
  return [onlineWarning(facts), offsiteWarning(facts), placeWarning(facts), restoreWarning(facts)].flatMap(
    (warning) => (warning === null ? [] : [warning]),
  );
}

function onlineWarning({ mode, now }: BackupFacts): BackupWarning | null {
  if (mode.mode !== "A") return null;
  // No online backup can have been made yet: only the days since choosing count.
  const days = daysSince(mode.chosen_at, now);
  if (days === null || days < 7) return null;
  return { id: "online", level: "warn", text: warningTexts.online(null) };
}

function offsiteWarning({ mode, now }: BackupFacts): BackupWarning | null {
  if (mode.mode !== "B") return null;
  const offsite = daysSince(mode.offsite_at, now);
  const days = smaller(offsite, daysSince(mode.chosen_at, now));
  if (days === null || days < 30) return null;
  return { id: "offsite", level: "warn", text: warningTexts.offsite(days, offsite === null) };
}

function placeWarning(facts: BackupFacts): BackupWarning | null {
  const { mode, now } = facts;
  if (mode.mode !== "B" || !facts.backupExists) return null;
  const hiddenUntil = Date.parse(mode.place_hidden_until);
  if (!Number.isNaN(hiddenUntil) && hiddenUntil > now.getTime()) return null;
  const dataDrive = driveOf(facts.dataFolder);
  if (driveOf(facts.backupFolder) !== dataDrive || inCloudFolder(facts.backupFolder)) return null;
  const elsewhere = facts.targets.some((target) => {
    const days = daysSince(target.last_ok, now);
    return days !== null && days < 30 && (driveOf(target.dir) !== dataDrive || inCloudFolder(target.dir));
  });
  if (elsewhere) return null;
  const offdisk = daysSince(mode.offdisk_at, now);
  if (offdisk !== null && offdisk < 30) return null;
  return { id: "place", level: "warn", text: `${warningTexts.placeTitle}: ${warningTexts.placeText}` };
}

/** While the last test of an existing backup failed; from the second failure in a row, the stronger text. */
export function restoreWarningText(check: RestoreCheck | null): string | null {
  if (check === null || check.ok || check.backup === "") return null;
  return check.fails >= 2 ? warningTexts.restoreRepeated : warningTexts.restoreOnce;
}

function restoreWarning({ restoreCheck }: BackupFacts): BackupWarning | null {
  const text = restoreWarningText(restoreCheck);
  return text === null ? null : { id: "restore", level: "alarm", text };
}
