// A fresh database against the table catalogue: every column, key and index,
// the schema text as a whole, and the CHECK constraints at work.
import { describe, expect, it } from "vitest";
import { ProgramError } from "../../../src/core/errors";
import { Practice } from "../../../src/practice/practice";
import type { Database } from "../../../src/practice/ports";
import { hostMissing } from "../../host";
import { practiceHosts, SettableClock } from "../practice-host";
import { readFileSync } from "node:fs";
import { schemaDump, tableStructure, userVersion, type TableStructure } from "./schema-reading";
import { CHECK_CASES } from "./check-cases";

const catalogue: Record<string, TableStructure> = JSON.parse(
  readFileSync(new URL("./catalogue-structure.json", import.meta.url), "utf8"),
);

const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));

async function count(db: Database, type: string): Promise<number> {
  const [row] = await db.all<{ n: number }>(
    "SELECT count(*) AS n FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%'",
    [type],
  );
  return row!.n;
}

describe.skipIf(hostMissing)("fresh practice schema", () => {
  const start = practiceHosts();

  it("builds version 32 with 56 tables, 26 indexes and 3 triggers, and a second open changes nothing", async () => {
    const { db, vault } = await start();
    await Practice.open(db, vault, clock);
    expect(await userVersion(db)).toBe(32);
    expect([await count(db, "table"), await count(db, "index"), await count(db, "trigger")]).toEqual([56, 26, 3]);

    const before = await schemaDump(db);
    await Practice.open(db, vault, clock);
    expect(await schemaDump(db)).toBe(before);
    expect(await userVersion(db)).toBe(32);
  });

  it("has exactly the tables, columns, foreign keys and indexes of the catalogue, and its schema text", async () => {
    const { db, vault } = await start();
    await Practice.open(db, vault, clock);
    const expected = catalogue;
    const tables = await db.all<{ name: string }>(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
      [],
    );
    expect(tables.map((table) => table.name)).toEqual(Object.keys(expected).sort());
    const dump = await schemaDump(db);
    for (const [table, { checks, ...structure }] of Object.entries(expected)) {
      expect(await tableStructure(db, table), table).toEqual(structure);
      const sql = dump.split("\n").find((line) => line.startsWith(`table ${table}:`))!;
      for (const check of checks ?? []) expect(sql, table).toContain(check);
    }
    await expect(dump).toMatchFileSnapshot("./schema.sql");
  });

  it("refuses a row that breaks any CHECK constraint and takes the same row with a good value", async () => {
    const { db, vault } = await start();
    await Practice.open(db, vault, clock);
    // Parent rows do not matter here; the CHECK constraints alone are tried.
    await db.exec("PRAGMA foreign_keys = OFF");
    const expected = catalogue;
    for (const [table, { checks }] of Object.entries(expected)) {
      expect(CHECK_CASES.filter((c) => c.table === table).length, `cases for ${table}`).toBe(checks?.length ?? 0);
    }
    for (const { table, row, bad } of CHECK_CASES) {
      const columns = Object.keys(row);
      const insert = `INSERT INTO ${table} (${columns.join(", ")}) VALUES (${columns.map(() => "?").join(", ")})`;
      const refused = await db.run(insert, Object.values({ ...row, ...bad })).catch((error: unknown) => error);
      expect(refused, `${table} ${JSON.stringify(bad)}`).toBeInstanceOf(ProgramError);
      expect((refused as ProgramError).message).toMatch(/^CHECK constraint failed/);
      await expect(db.run(insert, Object.values(row))).resolves.toBe(1);
      await db.exec(`DELETE FROM ${table}`);
    }
  });
});
