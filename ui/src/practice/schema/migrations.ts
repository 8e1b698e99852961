// The numbered migrations that build the practice schema. Migration k takes
// PRAGMA user_version from k − 1 to k; a migration, once released, never
// changes, because databases out there were built by it.
import { migrations1to10 } from "./migrations-01-10";
import { migrations11to20 } from "./migrations-11-20";
import { migrations21to32 } from "./migrations-21-32";

export interface Migration {
  /** Statements run as one batch inside the migration's transaction. */
  readonly script: string;
  /** The script rebuilds a table that others reference: it runs with foreign keys off and must leave every reference intact. */
  readonly rebuildsTables?: true;
}

export const MIGRATIONS: readonly Migration[] = [...migrations1to10, ...migrations11to20, ...migrations21to32];

export const SCHEMA_VERSION = MIGRATIONS.length;
