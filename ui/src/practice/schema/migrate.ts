// Brings a practice database to the current schema, one migration per
// transaction, so that a failure leaves it at the last completed version.
import { ProgramError } from "../../core/errors";
import { transaction, type Connection } from "../connection";
import { MIGRATIONS, type Migration } from "./migrations";

export const migrationTexts = {
  newerVersion: "Údaje sú z novšej verzie aplikácie Talvoris. Nainštalujte najnovšiu verziu z https://www.talvoris.sk",
  brokenReferences: (version: number) => `Migrácia ${version}: porušené väzby medzi tabuľkami.`,
};

export async function schemaVersion(db: Connection): Promise<number> {
  const [row] = await db.all<{ user_version: number }>("PRAGMA user_version");
  return row?.user_version ?? 0;
}

/** Applies the migrations the database lacks; resolves with the version it ends at. */
export async function migrate(db: Connection, migrations: readonly Migration[] = MIGRATIONS): Promise<number> {
  await db.exec("PRAGMA foreign_keys = ON");
  let version = await schemaVersion(db);
  if (version > migrations.length) throw new ProgramError("newer-version", migrationTexts.newerVersion);
  for (; version < migrations.length; version += 1) {
    await apply(db, migrations[version]!, version + 1);
  }
  return version;
}

async function apply(db: Connection, migration: Migration, target: number): Promise<void> {
  // SQLite ignores this pragma inside a transaction, so it goes first.
  if (migration.rebuildsTables) await db.exec("PRAGMA foreign_keys = OFF");
  try {
    await transaction(db, async (tx) => {
      await tx.exec(migration.script);
      if (migration.rebuildsTables && (await tx.all("PRAGMA foreign_key_check")).length > 0) {
        throw new ProgramError("migration", migrationTexts.brokenReferences(target));
      }
      await tx.exec(`PRAGMA user_version = ${target}`);
    });
  } finally {
    if (migration.rebuildsTables) await db.exec("PRAGMA foreign_keys = ON");
  }
}
