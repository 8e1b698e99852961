// Every older schema version migrates to the current one with its data, and
// a migration that fails leaves the database as it was before it.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { ProgramError, UserError } from "../../../src/core/errors";
import { Connection } from "../../../src/practice/connection";
import type { Database } from "../../../src/practice/ports";
import { Practice } from "../../../src/practice/practice";
import { migrate } from "../../../src/practice/schema/migrate";
import { MIGRATIONS } from "../../../src/practice/schema/migrations";
import { hostMissing } from "../../host";
import { SettableClock, startPractice, type PracticeHost } from "../practice-host";
import { SAMPLE_ROWS } from "./sample-rows";
import { emptyDatabase, schemaDump, userVersion } from "./schema-reading";

const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));
const VERSIONS_BEFORE = Array.from({ length: 32 }, (_, k) => k);

/** A database built by the first `version` migrations alone. */
async function databaseAt(db: Database, version: number): Promise<void> {
  await emptyDatabase(db);
  expect(await migrate(Connection.over(db), MIGRATIONS.slice(0, version))).toBe(version);
}

async function failure(promise: Promise<unknown>): Promise<unknown> {
  return promise.then(
    () => null,
    (error: unknown) => error,
  );
}

describe.skipIf(hostMissing)("migrations", () => {
  let practice: PracticeHost;
  // One practice serves every case; each case empties its database first.
  beforeAll(async () => {
    practice = await startPractice();
    // These databases are thrown away; waiting for the disk at every commit would only slow the cases down.
    await practice.db.exec("PRAGMA synchronous = OFF");
  });
  afterAll(() => practice.host.close());

  it.each(VERSIONS_BEFORE)("migrates a database at version %i with its rows to the current schema", async (version) => {
    const { db, vault } = practice;
    await databaseAt(db, version);
    const rows = SAMPLE_ROWS.filter((row) => row.since <= version);
    for (const { table, values } of rows) {
      const columns = Object.keys(values);
      await db.run(
        `INSERT INTO ${table} (${columns.join(", ")}) VALUES (${columns.map(() => "?").join(", ")})`,
        Object.values(values),
      );
    }

    await Practice.open(db, vault, clock);

    expect(await userVersion(db)).toBe(32);
    await expect(schemaDump(db)).resolves.toMatchFileSnapshot("./schema.sql");
    for (const { table, key, values } of rows) {
      const [stored] = await db.all(`SELECT * FROM ${table} WHERE ${key} = ?`, [values[key]!]);
      expect(stored, `${table} ${String(values[key])}`).toMatchObject(values);
    }
    const value = async (sql: string) => Object.values((await db.all(sql, []))[0] ?? {})[0];
    if (version >= 1) expect(await value("SELECT legacy FROM journal WHERE id = 1")).toBe(version < 28 ? 1 : 0);
    if (version >= 8) {
      // Only the sample school that a sample pupil attends was sample data before migration 24 marked it.
      expect(await value("SELECT demo FROM schools WHERE id = 'S1'")).toBe(version < 24 ? 1 : 0);
      expect(await value("SELECT demo FROM schools WHERE id = 'S2'")).toBe(0);
      expect(await value("SELECT key_gen FROM groups WHERE id = 'G1'")).toBe(0);
      expect(await value("SELECT kind FROM school_requests WHERE id = 'Q1'")).toBe("care");
    }
    expect(await value("PRAGMA foreign_keys")).toBe(1);
    expect(await db.all("PRAGMA foreign_key_check", [])).toEqual([]);
  });

  // One migration of each sort: the first tables, added columns and indexes,
  // triggers, a data update, the table rebuild, the last one.
  it.each([1, 5, 19, 25, 28, 31, 32].map((failing) => ({ failing })))(
    "leaves the version before untouched when migration $failing fails, and migrates on the next open",
    async ({ failing }) => {
      const { db, vault } = practice;
      await databaseAt(db, failing - 1);
      const before = await schemaDump(db);
      const broken = MIGRATIONS.map((migration, index) =>
        index + 1 === failing ? { ...migration, script: `${migration.script}\nINSERT INTO no_such_table VALUES (1);` } : migration,
      );

      const error = await failure(migrate(Connection.over(db), broken));

      expect(error).toBeInstanceOf(ProgramError);
      expect(error).toMatchObject({ code: "sql", message: "no such table: no_such_table" });
      expect(await userVersion(db)).toBe(failing - 1);
      expect(await schemaDump(db)).toBe(before);
      await Practice.open(db, vault, clock);
      expect(await userVersion(db)).toBe(32);
    },
  );

  it("stops migration 31 on a group of a missing school, at version 30 with foreign keys on", async () => {
    const { db, vault } = practice;
    await databaseAt(db, 30);
    await db.exec(`PRAGMA foreign_keys = OFF;
      INSERT INTO groups (id, school_id, kind, topic, key_wrapped, sealed, created_at)
        VALUES ('G1', 'gone', 'prevention', 'Téma', 'k', 's', '2026-03-02T10:15');
      PRAGMA foreign_keys = ON;`);
    const before = await schemaDump(db);

    const error = await failure(Practice.open(db, vault, clock));

    expect(error).toBeInstanceOf(ProgramError);
    expect(error).toMatchObject({ code: "migration", message: "Migrácia 31: porušené väzby medzi tabuľkami." });
    expect(await userVersion(db)).toBe(30);
    expect(await schemaDump(db)).toBe(before);
    expect(await db.all("PRAGMA foreign_keys", [])).toEqual([{ foreign_keys: 1 }]);
  });

  it("refuses a database of a newer program and leaves it untouched", async () => {
    const { db, vault } = practice;
    await databaseAt(db, 32);
    await db.exec("PRAGMA user_version = 33");
    const before = await schemaDump(db);

    const error = await failure(Practice.open(db, vault, clock));

    expect(error).toBeInstanceOf(ProgramError);
    expect(error).not.toBeInstanceOf(UserError);
    expect((error as ProgramError).message).toBe(
      "Údaje sú z novšej verzie aplikácie Talvoris. Nainštalujte najnovšiu verziu z https://www.talvoris.sk",
    );
    expect(await userVersion(db)).toBe(33);
    expect(await schemaDump(db)).toBe(before);
  });
});
