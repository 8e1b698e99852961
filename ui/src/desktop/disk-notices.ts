// What the main screen says about the disk: a warning when space runs short
// for records or backups, and the disk-encryption line of the security
// overview.
import { withPlatformNames } from "../core/platform-names";

export interface DiskSpace {
  readonly dataFree: number;
  readonly backupFree: number;
  readonly catalogBytes: number;
}

export interface DiskEncryption {
  readonly drive: string;
  readonly state: string;
}

const GIB = 1024 ** 3;
const MIB = 1024 ** 2;

/** From 1 GiB up as gibibytes with one decimal ("1,5 GB"), below as whole mebibytes (at least 1). */
export function formatFree(bytes: number): string {
  if (bytes >= GIB) return `${(bytes / GIB).toFixed(1).replace(".", ",")} GB`;
  return `${Math.max(1, Math.floor(bytes / MIB))} MB`;
}

/** The warning, or null while both have room for three times the catalogue (at least 1 GiB). */
export function diskWarning(space: DiskSpace, hasBackupTargets: boolean): string | null {
  const reserve = Math.max(3 * space.catalogBytes, GIB);
  const dataShort = space.dataFree < reserve;
  const backupShort = space.backupFree < reserve;
  if (!dataShort && !backupShort) return null;
  const where = dataShort && backupShort ? "pre záznamy aj zálohy" : dataShort ? "pre záznamy" : "pre zálohy";
  const shortest = Math.min(...[dataShort ? space.dataFree : Infinity, backupShort ? space.backupFree : Infinity]);
  let warning =
    `Na disku dochádza miesto ${where} – voľných ${formatFree(shortest)}. ` +
    "Uvoľnite miesto (vysypte Kôš, zmažte veľké súbory), inak sa nebudú dať ukladať zálohy ani zápisy.";
  if (backupShort) {
    warning += hasBackupTargets
      ? " Zálohy sa ukladajú aj na USB disk či NAS."
      : " Kópiu zálohy môžete uložiť na USB disk (Nastavenia › Zálohy › Uložiť kópiu zálohy).";
  }
  return warning;
}

export const ENCRYPTION_HELP_TOPIC = "bitlocker";

/** The "Šifrovanie disku" line of the security overview. */
export function encryptionSentence(status: DiskEncryption): string {
  const records = "Záznamy v aplikácii Talvoris sú šifrované aj bez neho.";
  const lead = status.state === "on" ? `Disk ${status.drive} je šifrovaný. ` : "Nepovinné – oplatí sa najmä na notebooku. ";
  return withPlatformNames(lead + records);
}

/** The disk's warning line for the list of waiting items; only a disk known to be unencrypted gets one. */
export function encryptionItem(status: DiskEncryption): string | null {
  if (status.state !== "off") return null;
  return withPlatformNames("Disk nie je šifrovaný (BitLocker) – nepovinné, oplatí sa najmä na notebooku.");
}
