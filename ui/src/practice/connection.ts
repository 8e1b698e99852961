// One database connection serves every task of the page: autosave, the
// background cycle, the user's own actions. A transaction owns the connection
// until it ends. Calls of other tasks wait for it instead of landing inside it
// (and being undone by its ROLLBACK), and a transaction begun inside a
// transaction becomes a savepoint of it. A long read that must see one state
// of the whole database (the export of the practice) holds the writes
// instead: the others go on reading, and their writes wait.
import { ProgramError } from "../core/errors";
import type { Database, Row, SqlValue } from "./ports";

const texts = {
  outerNested: "Vonkajšia transakcia už beží.",
  ended: "Transakcia už skončila – príkaz databáze prišiel po jej konci.",
};

type Kind = "plain" | "outer";

/**
 * Decides whether a statement that changes the database may run now; it
 * throws the refusal. The practice closes it during an inspection, so no
 * operation can write by forgetting to ask.
 */
export type WriteGuard = () => void;

const allowWrites: WriteGuard = () => undefined;

// Statements that only read, or steer a transaction. Anything else writes.
const READING = /^\s*(SELECT|EXPLAIN|BEGIN|COMMIT|END|ROLLBACK|SAVEPOINT|RELEASE)\b/i;
const READING_WITH = /^\s*WITH\b/i;
const CHANGING_WORD = /\b(INSERT|UPDATE|DELETE|REPLACE)\b/i;
const PRAGMA_READ = /^\s*PRAGMA\s+[\w.]+\s*(\(\s*[\w'".]*\s*\))?\s*;?\s*$/i;

/** Whether a statement may change stored data (a WITH that only selects and a PRAGMA that only reads do not). */
export function writesData(sql: string): boolean {
  if (READING.test(sql)) return false;
  if (READING_WITH.test(sql)) return CHANGING_WORD.test(sql);
  return !PRAGMA_READ.test(sql);
}

const enter = Symbol("enter");
const hold = Symbol("hold");

const ignore = () => undefined;

/**
 * The shared connection, or the scope of one transaction on it.
 *
 * Inside a transaction, run everything through the scope that `transaction`
 * hands over. The shared connection waits until the transaction has ended, so
 * a call through it from inside the transaction would wait for ever.
 */
export class Connection implements Database {
  // Calls on one level run one after another; a transaction holds its level from BEGIN to COMMIT.
  private tail: Promise<unknown> = Promise.resolve();
  private closed = false;
  // The consistent reads under way; each resolves when its read ends.
  private readonly holds = new Set<Promise<void>>();

  private constructor(
    private readonly database: Database,
    // null: the shared connection; 0: a transaction or a consistent read; d > 0: savepoint tl_sp_d inside it.
    private readonly depth: number | null,
    private readonly guard: WriteGuard,
  ) {}

  static over(database: Database, guard: WriteGuard = allowWrites): Connection {
    return new Connection(database, null, guard);
  }

  exec(sql: string): Promise<void> {
    return this.guarded(sql, () => this.database.exec(sql));
  }

  run(sql: string, params: readonly SqlValue[] = []): Promise<number> {
    return this.guarded(sql, () => this.database.run(sql, params));
  }

  all<T extends object = Row>(sql: string, params: readonly SqlValue[] = []): Promise<T[]> {
    return this.guarded(sql, () => this.database.all<T>(sql, params));
  }

  /** Runs `work` in a transaction (or savepoint) of this level; see `transaction`. */
  [enter]<T>(kind: Kind, work: (scope: Connection) => Promise<T>, guard: WriteGuard = this.guard): Promise<T> {
    if (kind === "outer" && this.depth !== null) return Promise.reject(new ProgramError("other", texts.outerNested));
    return this.inTurnAfterHolds(async () => {
      const depth = this.depth === null ? 0 : this.depth + 1;
      const scope = new Connection(this.database, depth, guard);
      await this.database.exec(beginning(kind, depth));
      let result: T;
      try {
        result = await work(scope);
        await scope.close();
        await this.database.exec(depth === 0 ? "COMMIT" : `RELEASE tl_sp_${depth}`);
      } catch (error) {
        await scope.close();
        await this.undo(depth);
        throw error;
      }
      return result;
    });
  }

  /** Runs `work` on a scope while the writes of every other task wait; see `readConsistently`. */
  [hold]<T>(work: (scope: Connection) => Promise<T>): Promise<T> {
    // A transaction's scope sees one state already: nobody else's statement lands in it.
    if (this.depth !== null) return work(this);
    let release: () => void = ignore;
    const held = new Promise<void>((resolve) => (release = resolve));
    // Taken in turn: a transaction under way ends first, and a write asked
    // before it goes first. Then the turn is given back, so reads go on.
    const taken = this.inTurn(async () => void this.holds.add(held));
    return taken.then(async () => {
      const scope = new Connection(this.database, 0, this.guard);
      try {
        return await work(scope);
      } finally {
        await scope.close();
        this.holds.delete(held);
        release();
      }
    });
  }

  private guarded<T>(sql: string, work: () => Promise<T>): Promise<T> {
    if (!writesData(sql)) return this.inTurn(work);
    try {
      this.guard();
    } catch (refusal) {
      return Promise.reject(refusal);
    }
    return this.inTurnAfterHolds(work);
  }

  // A write (or a transaction, which may write) keeps its turn while it
  // waits for the consistent reads to end, so everything asked after it
  // waits too and every task's statements stay in the order it asked them.
  private inTurnAfterHolds<T>(work: () => Promise<T>): Promise<T> {
    return this.inTurn(async () => {
      // No hold can begin while this holds the turn; one wait is enough.
      await Promise.all(this.holds);
      return work();
    });
  }

  private inTurn<T>(work: () => Promise<T>): Promise<T> {
    if (this.closed) return Promise.reject(new ProgramError("other", texts.ended));
    const result = this.tail.then(work);
    this.tail = result.then(ignore, ignore);
    return result;
  }

  // Lets calls already made through the scope finish, then refuses any more.
  private async close(): Promise<void> {
    let last: Promise<unknown>;
    do {
      last = this.tail;
      await last;
    } while (last !== this.tail);
    this.closed = true;
  }

  // The caller needs the error that made the transaction fail, not a second
  // one: SQLite may already have rolled back by itself.
  private async undo(depth: number): Promise<void> {
    if (depth === 0) {
      await this.database.exec("ROLLBACK").catch(ignore);
      return;
    }
    await this.database.exec(`ROLLBACK TO tl_sp_${depth}`).catch(ignore);
    await this.database.exec(`RELEASE tl_sp_${depth}`).catch(ignore);
  }
}

function beginning(kind: Kind, depth: number): string {
  if (depth > 0) return `SAVEPOINT tl_sp_${depth}`;
  return kind === "outer" ? "BEGIN IMMEDIATE" : "BEGIN";
}

/**
 * Runs `work` in one transaction and commits when it resolves, or rolls back
 * and rethrows when it fails. Called with the scope of a running
 * transaction, it nests as a savepoint, so only its own part is undone.
 */
export function transaction<T>(db: Connection, work: (tx: Connection) => Promise<T>): Promise<T> {
  return db[enter]("plain", work);
}

/**
 * A transaction for long compound work (restore, synchronisation): it takes
 * the write lock at once and refuses to run inside another transaction.
 */
export function outerTransaction<T>(db: Connection, work: (tx: Connection) => Promise<T>): Promise<T> {
  return db[enter]("outer", work);
}

/**
 * Runs `work` on one state of the whole database: until it resolves, every
 * write and transaction of the other tasks on `db` waits, and so does
 * whatever they ask after such a write; their reads asked before go on.
 * `work` reads (and, if it must, writes) through the scope it is handed; a
 * write through `db` itself would wait for `work`, for ever.
 */
export function readConsistently<T>(db: Connection, work: (scope: Connection) => Promise<T>): Promise<T> {
  return db[hold](work);
}

/**
 * A transaction that writes past the write guard: for the journal and the
 * few records the program itself keeps while an inspection runs. Nothing the
 * user changes belongs here.
 */
export function unguardedTransaction<T>(db: Connection, work: (tx: Connection) => Promise<T>): Promise<T> {
  return db[enter]("plain", work, allowWrites);
}
