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

/**
 * The place of each kind of item in the list, whichever part adds it: an
 * item's key is its kind, or starts with the kind and a colon.
 */
export const WAITING_ORDER: readonly string[] = [
  "disk-space",
  "restore-test",
  "page-key",
  "unfinished",
  "booking-requests",
  "requests-30",
  "extract-requests",
  "without-invoice",
  "phone-photos",
  "case-news",
  "centre-appointments",
  "completeness",
  "retention",
  "clock",
  "account-email",
  "account-email-wait",
  "reminders",
  "backup",
  "duties",
  "disk-encryption",
  "new-version",
  "support-end",
];

// Items that do not call for action soon; the badge leaves them out.
const UNCOUNTED: ReadonlySet<string> = new Set(["new-version", "completeness"]);

const kindOf = (item: WaitingItem) => item.key.split(":")[0]!;

/** The items of all parts in the list's order; an unknown kind goes last. */
export function orderedItems(items: readonly WaitingItem[]): WaitingItem[] {
  const rank = (item: WaitingItem) => {
    const index = WAITING_ORDER.indexOf(kindOf(item));
    return index < 0 ? WAITING_ORDER.length : index;
  };
  return items.map((item, index) => ({ item, index })).sort((a, b) => rank(a.item) - rank(b.item) || a.index - b.index).map(({ item }) => item);
}

/** The number on the badge. */
export function badgeCount(items: readonly WaitingItem[]): number {
  return items.filter((item) => !UNCOUNTED.has(kindOf(item))).length;
}

/** "Úplnosť: 3 na doplnenie", or nothing when the documentation is complete. */
export function completenessItem(findings: number): WaitingItem | null {
  return findings === 0 ? null : { key: "completeness", level: "info", text: `Úplnosť: ${findings} na doplnenie`, target: { name: "overview" } };
}

/** A source of items another part of the program owns; the list asks it each time it is recomputed. */
export type WaitingSource = () => Promise<readonly WaitingItem[]>;

export class WaitingSources {
  private readonly sources = new Map<string, WaitingSource>();

  /** Registering a name again replaces its source. */
  add(name: string, source: WaitingSource): void {
    this.sources.set(name, source);
  }

  /** The items of every source; a source that fails adds nothing. */
  async items(): Promise<WaitingItem[]> {
    const lists = await Promise.all([...this.sources.values()].map((source) => source().catch(() => [])));
    return lists.flat();
  }
}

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
