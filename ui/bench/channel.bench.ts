// How long the page waits on the core, measured in the real window: a
// one-row db_all and a db_all of 10,000 rows x 10 columns through invoke(),
// beside the peer better-sqlite3-multiple-ciphers reading the same SQLCipher
// file inside Node. Each channel's time is broken down into its steps, timed
// from the page. Prints a table; asserts no time.
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser, type RunningProgram } from "../e2e/harness/driver";
import { invokeBundle, type InvokeBundle } from "../e2e/harness/invoke-bundle";
import { callFromPage } from "../e2e/harness/page";
import { repoRoot } from "../e2e/harness/paths";

const ONE_ROW_CALLS = 100;
const WIDE_CALLS = 10;
const WARM_UP = 10;
const ROWS = 10_000;
const ONE_ROW = "SELECT * FROM sessions WHERE id = ?";
const ALL_ROWS = "SELECT * FROM sessions";
const ONE_ID = "01J00000000000000000005000";

// Rows shaped like the practice's: ids, dates, counts, amounts, Slovak texts
// and some NULLs; the same table as the core's own store benchmark.
const FILL = `CREATE TABLE sessions(id TEXT PRIMARY KEY, client_id TEXT, starts_at TEXT, minutes INTEGER,
  price_cents INTEGER, paid INTEGER, rate REAL, place TEXT, note TEXT, deleted_at TEXT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${ROWS})
INSERT INTO sessions SELECT printf('01J%023d', i), printf('01K%023d', i % 97),
  printf('2026-%02d-%02dT%02d:00', i % 12 + 1, i % 28 + 1, 8 + i % 10), 50, 6000 + i, i % 2, i / 7.0,
  'Bratislava, Obchodná 12', 'Pokračovanie podľa plánu č. ' || i, CASE WHEN i % 10 = 0 THEN '2026-12-01' END FROM n;`;

interface Figures {
  readonly oneRow: number;
  readonly wide: number;
}

type Steps = Record<string, number>;

// What the benchmark uses of the peer's interface.
type PeerDatabase = new (
  file: string,
  options: { readonly: boolean; fileMustExist: boolean },
) => {
  pragma(text: string): unknown;
  prepare(sql: string): { all(...params: unknown[]): unknown[] };
  close(): void;
};

const median = (values: readonly number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
};

const medians = (steps: Record<string, number[]>): Steps =>
  Object.fromEntries(Object.entries(steps).map(([name, values]) => [name, median(values)]));

async function call(browser: Browser, command: string, args: object): Promise<void> {
  const answer = await callFromPage(browser, { command, body: JSON.stringify(args) });
  if (answer.status !== 200) throw new Error(`${command}: ${answer.status} ${answer.body}`);
}

function databaseKey(program: RunningProgram): string {
  return execFileSync("/usr/bin/python3", [path.join(repoRoot, "ui/bench/secret_lookup.py")], {
    env: program.environment.variables,
    encoding: "utf8",
  }).trim();
}

/** The peer in this process, on the program's own database file. */
function peerFigures(file: string, key: string): Figures {
  const require = createRequire(path.join(repoRoot, "bench/peer/package.json"));
  const Database = require("better-sqlite3-multiple-ciphers") as PeerDatabase;
  const database = new Database(file, { readonly: true, fileMustExist: true });
  try {
    database.pragma("cipher = 'sqlcipher'");
    database.pragma("legacy = 4");
    database.pragma(`key = "x'${key}'"`);
    const one = database.prepare(ONE_ROW);
    const all = database.prepare(ALL_ROWS);
    const time = (calls: number, work: () => unknown) => {
      const times: number[] = [];
      for (let round = 0; round < calls + WARM_UP; round += 1) {
        const start = performance.now();
        work();
        if (round >= WARM_UP) times.push(performance.now() - start);
      }
      return median(times);
    };
    expect(all.all()).toHaveLength(ROWS);
    return { oneRow: time(ONE_ROW_CALLS, () => one.all(ONE_ID)), wide: time(WIDE_CALLS, () => all.all()) };
  } finally {
    database.close();
  }
}

/**
 * invoke() from the page. The page's clock moves in whole milliseconds, so a
 * one-row call is timed as the mean of a batch of calls in a row (the median
 * of several batches); a wide call is long enough to time alone.
 */
async function pageFigures(browser: Browser, channel: "page's own" | "ipc://"): Promise<Figures & { resolution: number }> {
  return await browser.execute(
    async (over, one, all, id, oneCalls, wideCalls, warmUp) => {
      const bundle = (window as unknown as { __invokeBundle: InvokeBundle }).__invokeBundle;
      const transport = over === "ipc://" ? bundle.ipcTransport() : bundle.desktopTransport();
      const invoke = (name: string, args: object) => bundle.invokeThrough(transport, name, args);
      const mid = (values: number[]) => values.sort((a, b) => a - b)[values.length >> 1]!;
      const time = async (rounds: number, batch: number, work: () => Promise<unknown>) => {
        const times: number[] = [];
        for (let round = 0; round < rounds + warmUp; round += 1) {
          const start = performance.now();
          for (let call = 0; call < batch; call += 1) await work();
          if (round >= warmUp) times.push((performance.now() - start) / batch);
        }
        return mid(times);
      };
      // The clock's step: every single time is a whole number of them.
      let resolution = Infinity;
      for (let tries = 0; tries < 1000; tries += 1) {
        const start = performance.now();
        let now = start;
        while (now === start) now = performance.now();
        resolution = Math.min(resolution, now - start);
      }
      return {
        resolution,
        oneRow: await time(9, oneCalls, () => invoke("db_all", { sql: one, params: [id] })),
        wide: await time(wideCalls, 1, () => invoke("db_all", { sql: all, params: [] })),
      };
    },
    channel,
    ONE_ROW,
    ALL_ROWS,
    ONE_ID,
    ONE_ROW_CALLS,
    WIDE_CALLS,
    WARM_UP,
  );
}

/**
 * The scheme's steps as the page sees them: until the answer's head (the
 * core's work and its way back to the main loop), the body as text (WebKit
 * streams it in small pieces), and JSON.parse.
 */
async function schemeSteps(browser: Browser, sql: string, params: unknown[], calls: number): Promise<Steps> {
  return medians(await browser.execute(
    async (sqlText, sqlParams, rounds, warmUp) => {
      const key = String((window as Window & { __talvoris?: { ipcKey?: unknown } }).__talvoris?.ipcKey);
      const steps: Record<string, number[]> = { head: [], body: [], parse: [] };
      for (let round = 0; round < rounds + warmUp; round += 1) {
        const start = performance.now();
        const response = await fetch("ipc://localhost/db_all", {
          method: "POST",
          headers: { "content-type": "application/json", "x-talvoris-key": key },
          body: JSON.stringify({ sql: sqlText, params: sqlParams }),
        });
        const head = performance.now();
        const text = await response.text();
        const body = performance.now();
        JSON.parse(text);
        const parsed = performance.now();
        if (round < warmUp) continue;
        steps["head"]!.push(head - start);
        steps["body"]!.push(body - head);
        steps["parse"]!.push(parsed - body);
      }
      return steps;
    },
    sql,
    params,
    calls,
    WARM_UP,
  ));
}

/**
 * The message channel's steps: until WebKit's reply (the core's work
 * included); taking a large answer from the page extension, where the reply
 * names one; JSON.parse of the text alone; and all that invoke() makes of
 * the text (JSON.parse and the row objects of a table).
 */
async function messageSteps(browser: Browser, sql: string, calls: number): Promise<Steps> {
  return medians(await browser.execute(
    async (sqlText, rounds, warmUp) => {
      const page = window as unknown as {
        __talvoris?: { ipcKey?: unknown };
        __talvorisAnswers?: { take(id: string): unknown };
        __invokeBundle: InvokeBundle;
        webkit?: { messageHandlers?: Record<string, { postMessage(message: string): Promise<unknown> }> };
      };
      const handler = page.webkit!.messageHandlers!["talvoris"]!;
      const args = { sql: sqlText, params: [] };
      const message = JSON.stringify({ key: page.__talvoris?.ipcKey, command: "db_all", args });
      const steps: Record<string, number[]> = {
        reply: [],
        "take from the extension (and UTF-8 decode)": [],
        "JSON.parse alone": [],
        "text to rows": [],
        "(rows written as objects: JSON.parse)": [],
      };
      for (let round = 0; round < rounds + warmUp; round += 1) {
        const start = performance.now();
        const reply = await handler.postMessage(message);
        const replied = performance.now();
        const held = typeof reply === "string" && reply.startsWith("x") ? page.__talvorisAnswers?.take(reply.slice(1)) : reply;
        const text = held instanceof Uint8Array ? new TextDecoder().decode(held) : String(held);
        const taken = performance.now();
        JSON.parse(text.slice(1));
        const parsed = performance.now();
        const again = page.__invokeBundle.messageTransport({ postMessage: async () => text });
        const rows = await page.__invokeBundle.invokeThrough(again, "db_all", args);
        const decoded = performance.now();
        const objects = JSON.stringify(rows);
        const objectsStart = performance.now();
        JSON.parse(objects);
        const objectsParsed = performance.now();
        if (round < warmUp) continue;
        steps["reply"]!.push(replied - start);
        steps["take from the extension (and UTF-8 decode)"]!.push(taken - replied);
        steps["JSON.parse alone"]!.push(parsed - taken);
        steps["text to rows"]!.push(decoded - parsed);
        steps["(rows written as objects: JSON.parse)"]!.push(objectsParsed - objectsStart);
      }
      return steps;
    },
    sql,
    calls,
    WARM_UP,
  ));
}

const ms = (value: number) => `${value.toFixed(3)} ms`.padStart(12);

describe("the channel from the page to the core", () => {
  let program: RunningProgram;
  beforeAll(async () => {
    program = await startProgram(inject("display"));
    await program.browser.$("[data-testid=setup]").waitForExist({ timeout: 30_000 });
    await call(program.browser, "vault_create", { password: "heslo na meranie kanála", secret: "AAAAAAAAAAAAAAAAAAAAAA==" });
    await call(program.browser, "db_exec", { sql: FILL });
    await call(program.browser, "db_exec", { sql: "PRAGMA wal_checkpoint(TRUNCATE);" });
    await program.browser.execute(await invokeBundle());
  });
  afterAll(() => undefined);

  it("times invoke() from the page beside the peer", async () => {
    const browser = program.browser;
    const page = await pageFigures(browser, "page's own");
    const former = await pageFigures(browser, "ipc://");
    const peer = peerFigures(path.join(program.environment.dataFolder, "talvoris.db"), databaseKey(program));
    const schemeWide = await schemeSteps(browser, ALL_ROWS, [], WIDE_CALLS);
    const messageWide = await messageSteps(browser, ALL_ROWS, WIDE_CALLS);
    const lines = [
      `page clock step ${page.resolution.toFixed(3)} ms; 1 row: median of 9 batches of ${ONE_ROW_CALLS} calls; wide: median of ${WIDE_CALLS} calls`,
      `${"".padEnd(44)}${"1 row".padStart(12)}${`${ROWS} x 10`.padStart(12)}`,
      `${"invoke() from the page".padEnd(44)}${ms(page.oneRow)}${ms(page.wide)}`,
      `${"invoke() over ipc:// alone".padEnd(44)}${ms(former.oneRow)}${ms(former.wide)}`,
      `${"peer better-sqlite3-multiple-ciphers".padEnd(44)}${ms(peer.oneRow)}${ms(peer.wide)}`,
      `${"page / peer".padEnd(44)}${`${(page.oneRow / peer.oneRow).toFixed(1)}x`.padStart(12)}${`${(page.wide / peer.wide).toFixed(2)}x`.padStart(12)}`,
      "ipc:// scheme, step by step (wide call):",
      ...Object.keys(schemeWide).map((step) => `${`  ${step}`.padEnd(56)}${ms(schemeWide[step]!)}`),
      "message channel, step by step (wide call):",
      ...Object.keys(messageWide).map((step) => `${`  ${step}`.padEnd(56)}${ms(messageWide[step]!)}`),
    ];
    console.log(lines.join("\n"));
  });
});
