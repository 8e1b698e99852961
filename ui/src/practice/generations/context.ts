// What the key-generation bookkeeping works with: the practice's connection,
// vault, sealed values and clock, and its journal.
import type { Connection } from "../connection";
import type { Clock, Vault } from "../ports";
import type { SealedValues } from "../sealed";

export interface GenerationContext {
  readonly db: Connection;
  readonly vault: Vault;
  readonly sealed: SealedValues;
  readonly clock: Clock;
  /** Appends to the journal through `db`, which may be the scope of a running transaction. */
  log(db: Connection, action: string, detail: string): Promise<void>;
}
