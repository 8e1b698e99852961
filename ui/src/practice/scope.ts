// What the areas of the data layer (clients, notes, outlines, completeness)
// work with: the practice's connection, vault and clock, its mode and words,
// its journal, and the rule that nothing changes during an inspection.
import type { Connection } from "./connection";
import type { Clock, Vault } from "./ports";
import type { Mode, Role } from "./professions";
import type { SealedValues } from "./sealed";
import type { Settings } from "./settings/defaults";
import type { Vocabulary } from "./vocabulary";

export interface PracticeScope {
  readonly db: Connection;
  readonly vault: Vault;
  readonly clock: Clock;
  readonly sealed: SealedValues;
  readonly mode: Mode;
  /** Mode school or cpp. */
  readonly school: boolean;
  /** A private practice whose roles leave out psychology. */
  readonly coach: boolean;
  readonly roles: readonly Role[];
  readonly words: Vocabulary;
  /** A running inspection; `clientIds` null means it covers every client. */
  readonly inspection: { readonly since: string; readonly clientIds: readonly string[] | null } | null;
  /** The settings as last read. */
  readonly current: Readonly<Settings>;
  /** Reads the settings again after writing them. */
  reload(): Promise<unknown>;
  today(): string;
  stamp(): string;
  requireEditable(): void;
  /** Whether the client may be shown: an inspection limited to some clients hides the others. */
  isVisible(clientId: string): boolean;
  log(action: string, clientId: string | null, detail: string, db?: Connection): Promise<void>;
}
