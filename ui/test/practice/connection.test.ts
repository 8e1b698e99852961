// One connection shared by concurrent tasks: whole transactions run one at a
// time, nested ones become savepoints, nothing of one task lands in
// another's transaction, and a consistent read holds every other task's
// writes while their reads go on.
import { describe, expect, it } from "vitest";
import { ProgramError } from "../../src/core/errors";
import { Connection, outerTransaction, readConsistently, transaction } from "../../src/practice/connection";
import { hostMissing } from "../host";
import { practiceHosts } from "./practice-host";

class Planned extends Error {}

async function connection(start: ReturnType<typeof practiceHosts>): Promise<Connection> {
  const { db } = await start();
  const shared = Connection.over(db);
  await shared.exec(`CREATE TABLE marks (task INTEGER NOT NULL, step TEXT NOT NULL);
    CREATE TABLE parents (id TEXT PRIMARY KEY);
    CREATE TABLE children (parent TEXT REFERENCES parents(id) DEFERRABLE INITIALLY DEFERRED);`);
  return shared;
}

const marks = (db: Connection) => db.all<{ task: number; step: string }>("SELECT task, step FROM marks ORDER BY task, step");

describe.skipIf(hostMissing)("transactions on the shared connection", () => {
  const start = practiceHosts();

  it("keeps twenty concurrent tasks apart: each commits or rolls back whole, plain statements survive", async () => {
    const db = await connection(start);
    const failing = (task: number) => task % 3 === 0;
    const tasks = Array.from({ length: 20 }, (_, task) =>
      task % 4 === 1
        ? db.run("INSERT INTO marks VALUES (?, 'plain')", [task])
        : transaction(db, async (tx) => {
            await tx.run("INSERT INTO marks VALUES (?, 'a')", [task]);
            await tx.run("INSERT INTO marks VALUES (?, 'b')", [task]);
            if (failing(task)) throw new Planned();
          }),
    );

    const outcomes = await Promise.allSettled(tasks);

    const expected: { task: number; step: string }[] = [];
    outcomes.forEach((outcome, task) => {
      if (task % 4 === 1) {
        expect(outcome.status, `task ${task}`).toBe("fulfilled");
        expected.push({ task, step: "plain" });
      } else if (failing(task)) {
        expect(outcome, `task ${task}`).toMatchObject({ status: "rejected", reason: expect.any(Planned) });
      } else {
        expect(outcome.status, `task ${task}`).toBe("fulfilled");
        expected.push({ task, step: "a" }, { task, step: "b" });
      }
    });
    expect(await marks(db)).toEqual(expected);
  });

  it("nests a transaction as a savepoint: the inner failure undoes only the inner part", async () => {
    const db = await connection(start);
    await transaction(db, async (tx) => {
      await tx.run("INSERT INTO marks VALUES (1, 'outer')");
      await expect(
        transaction(tx, async (inner) => {
          await inner.run("INSERT INTO marks VALUES (1, 'inner')");
          await transaction(inner, (deepest) => deepest.run("INSERT INTO marks VALUES (1, 'deepest')"));
          throw new Planned();
        }),
      ).rejects.toBeInstanceOf(Planned);
      await transaction(tx, (inner) => inner.run("INSERT INTO marks VALUES (1, 'second')"));
    });
    expect(await marks(db)).toEqual([
      { task: 1, step: "outer" },
      { task: 1, step: "second" },
    ]);
  });

  it("refuses an outer transaction inside a transaction, but runs concurrent outer ones one after another", async () => {
    const db = await connection(start);
    await transaction(db, async (tx) => {
      await expect(outerTransaction(tx, async () => undefined)).rejects.toEqual(
        new ProgramError("other", "Vonkajšia transakcia už beží."),
      );
      await tx.run("INSERT INTO marks VALUES (1, 'kept')");
    });
    await Promise.all(
      [2, 3].map((task) =>
        outerTransaction(db, async (tx) => {
          await tx.run("INSERT INTO marks VALUES (?, 'outer')", [task]);
          await transaction(tx, (inner) => inner.run("INSERT INTO marks VALUES (?, 'nested')", [task]));
        }),
      ),
    );
    expect((await marks(db)).map(({ task, step }) => `${task} ${step}`)).toEqual([
      "1 kept",
      "2 nested",
      "2 outer",
      "3 nested",
      "3 outer",
    ]);
  });

  it("reports a failed COMMIT as a failure, rolls back and leaves the connection usable", async () => {
    const db = await connection(start);
    const failed = await transaction(db, async (tx) => {
      await tx.run("INSERT INTO marks VALUES (1, 'lost')");
      await tx.run("INSERT INTO children VALUES ('missing')");
    }).catch((error: unknown) => error);
    expect(failed).toMatchObject({ code: "sql", message: "FOREIGN KEY constraint failed" });

    await transaction(db, (tx) => tx.run("INSERT INTO marks VALUES (2, 'next')"));
    expect(await marks(db)).toEqual([{ task: 2, step: "next" }]);
    expect(await db.all("SELECT * FROM children")).toEqual([]);
  });

  it("refuses calls through the scope of a transaction that has ended", async () => {
    const db = await connection(start);
    let kept: Connection | undefined;
    await transaction(db, async (tx) => {
      kept = tx;
    });
    await expect(kept!.run("INSERT INTO marks VALUES (1, 'late')")).rejects.toMatchObject({ code: "other" });
    expect(await marks(db)).toEqual([]);
  });

  // Round trips through the scope of a consistent read: time enough for
  // another task's statements to reach the core, were they not held.
  async function roundTrips(scope: Connection, count: number): Promise<void> {
    for (let trip = 0; trip < count; trip += 1) await scope.all("SELECT 1");
  }

  it("holds the writes of other tasks during a consistent read, lets their reads go on, and keeps each task's order", async () => {
    const db = await connection(start);
    await db.run("INSERT INTO parents VALUES ('p1')");
    const done: string[] = [];
    let write: Promise<unknown> = Promise.resolve();
    let readAfterWrite: Promise<{ id: string }[]> = Promise.resolve([]);
    const seen = await readConsistently(db, async (scope) => {
      // Another task: a read goes on, its write and what it asks after that wait.
      expect(await db.all("SELECT id FROM parents")).toEqual([{ id: "p1" }]);
      write = db.run("INSERT INTO parents VALUES ('p2')").then(() => done.push("write"));
      readAfterWrite = db.all<{ id: string }>("SELECT id FROM parents ORDER BY id");
      void transaction(db, (tx) => tx.run("INSERT INTO marks VALUES (1, 'tx')")).then(() => done.push("transaction"));
      await roundTrips(scope, 10);
      expect(done).toEqual([]);
      return scope.all<{ id: string }>("SELECT id FROM parents ORDER BY id");
    });
    expect(seen).toEqual([{ id: "p1" }]);
    await write;
    expect(await readAfterWrite).toEqual([{ id: "p1" }, { id: "p2" }]);
    await expect.poll(() => done).toEqual(["write", "transaction"]);
    expect(await marks(db)).toEqual([{ task: 1, step: "tx" }]);
  });

  it("begins a consistent read only after the transaction under way, and two reads may hold at once", async () => {
    const db = await connection(start);
    const running = transaction(db, async (tx) => {
      await tx.run("INSERT INTO parents VALUES ('a')");
      await tx.run("INSERT INTO parents VALUES ('b')");
    });
    const count = (scope: Connection) => scope.all<{ n: number }>("SELECT count(*) AS n FROM parents");
    const [first, second] = await Promise.all([readConsistently(db, count), readConsistently(db, count)]);
    await running;
    expect([first, second]).toEqual([[{ n: 2 }], [{ n: 2 }]]);
    await db.run("INSERT INTO parents VALUES ('c')");
    expect(await count(db)).toEqual([{ n: 3 }]);
  });

  it("lets the next write through once a consistent read fails, and refuses its scope afterwards", async () => {
    const db = await connection(start);
    let kept: Connection | undefined;
    const failed = readConsistently(db, async (scope) => {
      kept = scope;
      await scope.all("SELECT 1");
      throw new Planned();
    });
    await expect(failed).rejects.toBeInstanceOf(Planned);
    await db.run("INSERT INTO marks VALUES (1, 'after')");
    expect(await marks(db)).toEqual([{ task: 1, step: "after" }]);
    await expect(kept!.all("SELECT 1")).rejects.toMatchObject({ code: "other" });
  });
});
