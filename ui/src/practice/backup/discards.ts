// Discarding the backups older than a new one, here and on every copy
// target: after a client's deletion (the older ones still hold the client)
// and after a new recovery key (the old words still open the older ones).
// Nothing is discarded anywhere unless the new backup is in place; a target
// that is not connected keeps the discard for its next connection.
import { pluralForm } from "../../core/plural";
import type { Practice } from "../practice";
import { readTargets, writeTargets, type CopyTarget } from "./backup-records";
import type { BackupStore } from "./backup-store";
import { BACKUP_PREFIX } from "./backup-writer";

export type DiscardReason = "client" | "key";

export const discardTexts = {
  newMissing: "Nová záloha sa nenašla – staršie zálohy sa nezmazali.",
  newUnreadable: "Novú zálohu sa nepodarilo prečítať – staršie zálohy sa nezmazali.",
  here: { client: (n: number) => `${n} starších záloh po zmazaní klienta`, key: (n: number) => `staršie zálohy zmazané po novom obnovovacom kľúči (${n})` },
  targetDone: (label: string, reason: DiscardReason, n: number) => `${label}: ${discardTexts.here[reason](n)}`,
  targetAway: (label: string, reason: DiscardReason) =>
    reason === "key"
      ? `${label}: nie je pripojené – staršie zálohy po novom obnovovacom kľúči sa zmažú pri najbližšom pripojení`
      : `${label}: nie je pripojené – staršie zálohy sa zmažú pri najbližšom pripojení`,
  handCopies:
    "Ak máte kópie zálohy uložené ručne (USB bez správy programu, vlastný cloud, kôš alebo história verzií), zmažte ich alebo ich nahraďte novou kópiou. V starých kópiách je klient stále čitateľný.",
  handCopiesAway: (labels: readonly string[]) => ` Na odpojenom disku (${labels.join(", ")}) sa staršie zálohy zmažú pri najbližšom pripojení.`,
  afterDeletion: (n: number) =>
    `Vytvorila sa nová záloha${n === 0 ? "" : ` a ${n === 1 ? "1 staršia sa zmazala" : `${n} starších sa zmazalo`}`}.`,
  notVerified: (message: string) => `novú zálohu sa nepodarilo overiť – staršie zálohy ostali. ${message.trim()}`,
  keyNoBackup:
    "Nový obnovovací kľúč platí. Starý papier zničte. Novú zálohu sa nepodarilo urobiť, preto staršie zálohy (otvorí ich ešte starý papier) zatiaľ nemažte. V Zálohách kliknite Zálohovať teraz.",
  keyOlderExist: "Nový obnovovací kľúč platí. Starý papier zničte. Staršie zálohy ho ešte prijmú – môžete ich zmazať, nová záloha je už urobená.",
  keyOffer: (n: number, withTargets: boolean) =>
    `Zmazať ${n} ${pluralForm(n, ["staršiu zálohu", "staršie zálohy", "starších záloh"])} v tomto počítači${withTargets ? " a v kópii na USB/NAS" : ""}? Nová záloha z dnešného dňa ostáva.`,
  keyNoneOlder: "Nový obnovovací kľúč platí. Starý papier zničte. Nová záloha je už urobená, staršie zálohy v tomto počítači nie sú.",
  keyDone: (n: number, copied: readonly string[], away: readonly string[]) =>
    "Nový obnovovací kľúč platí. " +
    (n === 1 ? "Staršia záloha je zmazaná" : `Staršie zálohy sú zmazané (${n})`) +
    (copied.length > 0 ? ` aj v kópii na ${copied.join(", ")}` : "") +
    " – ostáva nová z dnešného dňa." +
    (away.length > 0 ? ` Kópia na ${away.join(", ")} nie je pripojená – staršie zálohy sa v nej zmažú pri najbližšom pripojení.` : "") +
    " Kópie uložené ručne inde program nezmaže.",
  keyFailed: (message: string) => `Staršie zálohy sa nepodarilo zmazať: ${message}`,
};

const DATED_ARCHIVE = /^talvoris-zaloha-\d{4}-\d{2}-\d{2}-\d{4}[^/\\\s]*\.talvoris$/u;

/** The archives in the backup folder that sort before `name`, by the dated archive names. */
export async function olderArchives(store: BackupStore, name: string): Promise<string[]> {
  return (await store.list()).map((entry) => entry.name).filter((entry) => DATED_ARCHIVE.test(entry) && entry < name);
}

export interface DiscardResult {
  /** Archives discarded in the backup folder. */
  readonly here: number;
  /** Labels of the targets whose older backups are gone. */
  readonly copied: readonly string[];
  /** Labels of the targets that were not connected; they keep the discard. */
  readonly away: readonly string[];
}

function owing(target: CopyTarget, name: string, reason: DiscardReason): CopyTarget {
  const { discard_reason: _earlier, ...rest } = target;
  return reason === "key" ? { ...rest, discard_before: name, discard_reason: "key" } : { ...rest, discard_before: name };
}

/**
 * Discards everything older than the new archive `name` (whose text is
 * `contents`), here with a full chunk sweep and then on every target.
 */
export async function discardOlder(
  practice: Practice,
  store: BackupStore,
  name: string,
  contents: string,
  reason: DiscardReason,
): Promise<DiscardResult> {
  if (!name.startsWith(BACKUP_PREFIX) || !(await store.list()).some((entry) => entry.name === name)) throw new Error(discardTexts.newMissing);
  const targets = await readTargets(practice.db);
  if (targets.length > 0) {
    try {
      await store.read(name);
    } catch {
      throw new Error(discardTexts.newUnreadable);
    }
  }
  const here = await store.discardBefore(name);
  await store.collectChunks(true);
  await practice.log("backup.discard", null, discardTexts.here[reason](here));
  const copied: string[] = [];
  const away: string[] = [];
  const outcomes = new Map<string, CopyTarget>();
  for (const target of targets) {
    try {
      await store.mirrorWrite(target.dir, name, contents);
      const count = await store.mirrorDiscard(target.dir, name);
      outcomes.set(target.dir, { dir: target.dir, label: target.label, last_ok: practice.clock.now().toISOString(), last_error: "" });
      copied.push(target.label);
      await practice.log("backup.discard", null, discardTexts.targetDone(target.label, reason, count));
    } catch (error) {
      // A later discard already owed there covers this one.
      const later = target.discard_before !== undefined && target.discard_before > name;
      const owed = later ? target : owing(target, name, reason);
      outcomes.set(target.dir, { ...owed, last_error: error instanceof Error ? error.message : String(error) });
      away.push(target.label);
      await practice.log("backup.discard", null, discardTexts.targetAway(target.label, reason));
    }
  }
  const stored = await readTargets(practice.db);
  await writeTargets(practice.db, stored.map((entry) => outcomes.get(entry.dir) ?? entry));
  return { here, copied, away };
}
