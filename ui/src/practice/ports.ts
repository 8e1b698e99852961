// What the data layer needs from outside: a database, the vault and a clock.
// The program supplies them from the core's commands; tests supply the same
// commands from talvoris-host, and a settable clock.

export type SqlValue = string | number | boolean | null;
export type Row = Record<string, unknown>;

/** The core's three database operations: a batch, one changing statement, one query. */
export interface Database {
  exec(sql: string): Promise<void>;
  /** Resolves with the number of rows the statement changed. */
  run(sql: string, params: readonly SqlValue[]): Promise<number>;
  all<T extends object = Row>(sql: string, params: readonly SqlValue[]): Promise<T[]>;
}

/** The record kinds the core seals under; the kind is part of what a sealed value is bound to. */
export type RecordKind = "note" | "anamnesis" | "plan" | "attachment" | "closing" | "practice";

export interface VaultStatus {
  readonly initialized: boolean;
  readonly unlocked: boolean;
  readonly recoveryWords: number | null;
  readonly dbOpen: boolean;
  readonly strict: boolean;
  readonly canStartOver: boolean;
}

export type OldCredential = { readonly password: string } | { readonly secret: Uint8Array };

export interface WrappedKey {
  readonly id: string;
  readonly wrapped: string;
}

export interface Vault {
  status(): Promise<VaultStatus>;
  /** A new owner key, wrapped under the master key for that owner id. */
  newClientKey(ownerId: string): Promise<string>;
  seal(ownerId: string, wrappedKey: string, kind: RecordKind, recordId: string, text: string): Promise<string>;
  open(ownerId: string, wrappedKey: string, kind: RecordKind, recordId: string, sealed: string): Promise<string>;
  /**
   * Starting over with a new password around the same database key. Absent
   * from a vault that cannot do it; returns the archive of the old wrappings.
   */
  startOver?(gen: number, stamp: string, password: string, secret: Uint8Array): Promise<string>;
  /** The archive of a generation whose start over may not have been recorded, or null. */
  oldArchive?(gen: number): Promise<string | null>;
  /**
   * Rewraps owner keys of an old generation under the current master key,
   * given the old password or the old recovery secret. One result per key:
   * the rewrapped key, or "" for a key the archive's master key did not wrap.
   */
  oldRewrap?(archive: string, credential: OldCredential, keys: readonly WrappedKey[]): Promise<string[]>;
  /** Deletes the archive of a generation for good. */
  oldForget?(gen: number): Promise<void>;
  /** Checks the records password without changing the unlocked keys; absent where it cannot. */
  verifyPassword?(password: string): Promise<void>;
  /** The recovery secret that two or more recovery shares give together; the caller zeroes it. */
  combineShares?(parts: readonly string[]): Promise<Uint8Array>;
}

export interface Clock {
  now(): Date;
}
