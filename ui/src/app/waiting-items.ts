// The list of what waits for the user ("Upozornenia"), in the order of
// urgency the program keeps everywhere: storage first, then records.
import { pluralForm, type PluralForms } from "../core/plural";
import { encryptionItem } from "../desktop/disk-notices";
import type { DiskState } from "./desktop";
import type { Route } from "./routes";

export type WaitingLevel = "alarm" | "warn" | "info";

export interface WaitingItem {
  readonly key: string;
  readonly level: WaitingLevel;
  readonly text: string;
  readonly target: Route;
}

export interface UnfinishedNote {
  readonly id: string;
  readonly client_id: string;
}

export interface WaitingFacts {
  readonly disk: DiskState;
  readonly unfinished: readonly UnfinishedNote[];
  /** The mode's record noun. */
  readonly record: "zápis" | "záznam";
}

export const NOTHING_WAITS = "Nič nečaká.";

const UNFINISHED: Readonly<Record<WaitingFacts["record"], PluralForms>> = {
  zápis: ["nedokončený zápis", "nedokončené zápisy", "nedokončených zápisov"],
  záznam: ["nedokončený záznam", "nedokončené záznamy", "nedokončených záznamov"],
};

export function waitingItems(facts: WaitingFacts): WaitingItem[] {
  const items: WaitingItem[] = [];
  if (facts.disk.warning !== null) {
    items.push({ key: "disk-space", level: "alarm", text: facts.disk.warning, target: { name: "settings", pane: "overview" } });
  }
  const unfinished = facts.unfinished;
  if (unfinished.length > 0) {
    const only = unfinished.length === 1 ? unfinished[0]! : null;
    items.push({
      key: "unfinished",
      level: "warn",
      text: `${unfinished.length} ${pluralForm(unfinished.length, UNFINISHED[facts.record])}`,
      target: only === null ? { name: "overview" } : { name: "note", clientId: only.client_id, noteId: only.id },
    });
  }
  const encryption = facts.disk.encryption === null ? null : encryptionItem(facts.disk.encryption);
  if (encryption !== null) {
    items.push({ key: "disk-encryption", level: "info", text: encryption, target: { name: "settings", pane: "security", section: "disk" } });
  }
  return items;
}
