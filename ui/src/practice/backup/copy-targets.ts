// Copy targets: folders on USB disks or network storage that receive every
// new backup. The core keeps no list of them; the practice keeps each with
// the outcome of its last copy and, for a disk that was not connected when
// older backups had to go, the discard still owed to it.
import { FieldError } from "../errors";
import type { Practice } from "../practice";
import { readTargets, writeTargets, type CopyTarget } from "./backup-records";
import type { BackupStore } from "./backup-store";

export const copyTargetTexts = {
  notAbsolute: "Zadajte celú cestu k priečinku – napr. E:\\ (USB disk) alebo \\\\nas\\zalohy (NAS).",
  nasLabel: "NAS",
  usbLabel: "USB disk",
  copyFailed: (labels: readonly string[], first: string) => `Kópiu zálohy sa nepodarilo uložiť: ${labels.join(", ")} – ${first}`,
  completedAfterDeletion: (label: string, count: number) =>
    `${label}: ${count} starších záloh po zmazaní klienta (dokončené pri pripojení)`,
  completedAfterKey: (label: string, count: number) =>
    `${label}: staršie zálohy zmazané po novom obnovovacom kľúči (${count}) (dokončené pri pripojení)`,
  announcedAfterDeletion: (labels: readonly string[]) => `Staršie zálohy so zmazaným klientom sa zmazali aj tu: ${labels.join(", ")}.`,
  announcedAfterKey: (labels: readonly string[]) => `Staršie zálohy so starým obnovovacím kľúčom sa zmazali aj tu: ${labels.join(", ")}.`,
};

/** A drive letter, a colon and a separator; two backslashes, a server and a share; or a path from "/". */
export function isAbsoluteFolder(dir: string): boolean {
  return /^[A-Za-z]:[\\/]/u.test(dir) || /^\\\\[^\\/]+[\\/][^\\/]+/u.test(dir) || dir.startsWith("/");
}

export function defaultLabel(dir: string): string {
  return dir.startsWith("\\\\") ? copyTargetTexts.nasLabel : copyTargetTexts.usbLabel;
}

/** Adds a target, or replaces the one with the same folder. The caller then makes a backup. */
export async function addTarget(practice: Practice, dir: string, label: string): Promise<CopyTarget> {
  practice.requireEditable();
  const folder = dir.trim();
  if (!isAbsoluteFolder(folder)) throw new FieldError("dir", copyTargetTexts.notAbsolute);
  const target: CopyTarget = { dir: folder, label: label.trim() === "" ? defaultLabel(folder) : label.trim(), last_ok: "", last_error: "" };
  const targets = await readTargets(practice.db);
  const index = targets.findIndex((entry) => entry.dir === folder);
  if (index >= 0) targets[index] = target;
  else targets.push(target);
  await writeTargets(practice.db, targets);
  return target;
}

export async function removeTarget(practice: Practice, dir: string): Promise<void> {
  practice.requireEditable();
  const targets = await readTargets(practice.db);
  await writeTargets(practice.db, targets.filter((entry) => entry.dir !== dir));
}

export interface CompletedDiscard {
  readonly label: string;
  readonly count: number;
  readonly reason: "client" | "key";
}

export interface CopyReport {
  readonly copied: readonly CopyTarget[];
  readonly failed: readonly CopyTarget[];
  readonly completed: readonly CompletedDiscard[];
}

/**
 * Copies the archive to every target in order. A target owed a discard gets
 * it right after its copy. A failure is kept at its target and the next
 * target is tried; the outcomes are written back onto the targets as they
 * are stored then, so a target added or removed meanwhile stays so.
 */
export async function copyToTargets(practice: Practice, store: BackupStore, name: string, contents: string): Promise<CopyReport> {
  const now = practice.clock.now().toISOString();
  const outcomes = new Map<string, { readonly error: string; readonly discharged: string | undefined }>();
  const completed: CompletedDiscard[] = [];
  for (const target of await readTargets(practice.db)) {
    try {
      await store.mirrorWrite(target.dir, name, contents);
      if (target.discard_before !== undefined) {
        const count = await store.mirrorDiscard(target.dir, target.discard_before);
        completed.push({ label: target.label, count, reason: target.discard_reason === "key" ? "key" : "client" });
      }
      outcomes.set(target.dir, { error: "", discharged: target.discard_before });
    } catch (error) {
      outcomes.set(target.dir, { error: error instanceof Error ? error.message : String(error), discharged: undefined });
    }
  }
  const merged = (await readTargets(practice.db)).map((entry): CopyTarget => {
    const outcome = outcomes.get(entry.dir);
    if (outcome === undefined) return entry;
    if (outcome.error !== "") return { ...entry, last_error: outcome.error };
    const done: CopyTarget = { dir: entry.dir, label: entry.label, last_ok: now, last_error: "" };
    // A discard asked for while this copy ran is still owed.
    const owed = entry.discard_before !== undefined && entry.discard_before !== outcome.discharged;
    return owed ? { ...done, discard_before: entry.discard_before, ...(entry.discard_reason ? { discard_reason: entry.discard_reason } : {}) } : done;
  });
  await writeTargets(practice.db, merged);
  for (const discard of completed) {
    const detail =
      discard.reason === "key"
        ? copyTargetTexts.completedAfterKey(discard.label, discard.count)
        : copyTargetTexts.completedAfterDeletion(discard.label, discard.count);
    await practice.log("backup.discard", null, detail);
  }
  const touched = merged.filter((entry) => outcomes.has(entry.dir));
  return {
    copied: touched.filter((target) => target.last_error === "" && target.last_ok === now),
    failed: touched.filter((target) => outcomes.get(target.dir)?.error !== ""),
    completed,
  };
}

/** The announcements of discards completed on reconnected targets, one per reason. */
export function completedAnnouncements(completed: readonly CompletedDiscard[]): string[] {
  const labels = (reason: CompletedDiscard["reason"]) => completed.filter((entry) => entry.reason === reason).map((entry) => entry.label);
  const texts: string[] = [];
  if (labels("client").length > 0) texts.push(copyTargetTexts.announcedAfterDeletion(labels("client")));
  if (labels("key").length > 0) texts.push(copyTargetTexts.announcedAfterKey(labels("key")));
  return texts;
}
