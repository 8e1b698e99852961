// The message channel sends lists of rows as a table; invoke() must hand
// callers exactly the rows that ipc:// gives as plain JSON, whatever the
// columns are called.
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser } from "./harness/driver";
import { invokeBundle, type InvokeBundle } from "./harness/invoke-bundle";
import { callFromPage } from "./harness/page";

const ROWS = 3_000;
const FILL = `CREATE TABLE odd("__proto__" TEXT, "constructor" INTEGER, "toString" REAL, "2" TEXT, "1" TEXT, meno TEXT);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${ROWS})
INSERT INTO odd SELECT '{"isAdmin":true}', i, i / 3.0, CASE WHEN i % 5 = 0 THEN NULL ELSE 'dva' END, 'jeden',
  'Ľuboš Šťastný č. ' || i FROM n;`;

async function call(browser: Browser, command: string, args: object): Promise<void> {
  const answer = await callFromPage(browser, { command, body: JSON.stringify(args) });
  if (answer.status !== 200) throw new Error(`${command}: ${answer.status} ${answer.body}`);
}

describe("lists of rows over the message channel", () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = (await startProgram(inject("display"))).browser;
    await browser.$("[data-testid=setup]").waitForExist({ timeout: 30_000 });
    await call(browser, "vault_create", { password: "heslo na skúšku kanála", secret: "AAAAAAAAAAAAAAAAAAAAAA==" });
    await call(browser, "db_exec", { sql: FILL });
    await browser.execute(await invokeBundle());
  });

  const queries: Array<[string, string]> = [
    ["columns named like Object.prototype's members", "SELECT * FROM odd"],
    ["a repeated column name", 'SELECT meno AS x, "constructor" AS x FROM odd LIMIT 3'],
    ["a __proto__ column holding an object", `SELECT json_object('isAdmin', 1) AS "__proto__" FROM odd LIMIT 2`],
    ["no rows", "SELECT * FROM odd WHERE 0"],
  ];
  it.each(queries)("gives the rows that ipc:// gives for %s", async (_, sql) => {
    const seen = await browser.execute(async (sqlText) => {
      const bundle = (window as unknown as { __invokeBundle: InvokeBundle }).__invokeBundle;
      const args = { sql: sqlText, params: [] };
      const plain = (await bundle.invokeThrough(bundle.ipcTransport(), "db_all", args)) as object[];
      const rows = (await bundle.invokeThrough(bundle.desktopTransport(), "db_all", args)) as object[];
      return {
        count: rows.length,
        same: JSON.stringify(rows) === JSON.stringify(plain),
        ownNames: rows.every((row, index) => JSON.stringify(Reflect.ownKeys(row)) === JSON.stringify(Reflect.ownKeys(plain[index]!))),
        prototypes: rows.every((row) => Object.getPrototypeOf(row) === Object.prototype),
        unpolluted: !("isAdmin" in {}) && rows.every((row) => !("isAdmin" in row)),
      };
    }, sql);
    expect(seen).toMatchObject({ same: true, ownNames: true, prototypes: true, unpolluted: true });
  });

  it("carries a list of many rows whole", async () => {
    const count = await browser.execute(async (sqlText) => {
      const bundle = (window as unknown as { __invokeBundle: InvokeBundle }).__invokeBundle;
      return ((await bundle.invokeThrough(bundle.desktopTransport(), "db_all", { sql: sqlText, params: [] })) as unknown[]).length;
    }, "SELECT * FROM odd");
    expect(count).toBe(ROWS);
  });

  // A large answer reaches the page through the shell's page extension: the
  // reply only names it, and the page takes it once.
  it("hands a large answer over once, through the page extension", async () => {
    const seen = await browser.execute(async (sqlText) => {
      const page = window as unknown as {
        __talvoris?: { ipcKey?: unknown };
        __talvorisAnswers?: { take(id: string): unknown };
        webkit?: { messageHandlers?: Record<string, { postMessage(message: string): Promise<unknown> }> };
      };
      const message = JSON.stringify({ key: page.__talvoris?.ipcKey, command: "db_all", args: { sql: sqlText, params: [] } });
      const reply = String(await page.webkit!.messageHandlers!["talvoris"]!.postMessage(message));
      const inbox = page.__talvorisAnswers!;
      const first = inbox.take(reply.slice(1));
      const replaced = (() => {
        try {
          (page as { __talvorisAnswers?: unknown }).__talvorisAnswers = { take: () => "r[]" };
        } catch {
          // Strict code throws on the write instead of ignoring it.
        }
        try {
          (inbox as { take: unknown }).take = () => "r[]";
        } catch {
          // As above.
        }
        return page.__talvorisAnswers !== inbox || inbox.take("0") !== undefined;
      })();
      return {
        reply: reply.slice(0, 1),
        first: first instanceof Uint8Array ? new TextDecoder().decode(first.subarray(0, 8)) : typeof first,
        again: typeof inbox.take(reply.slice(1)),
        unknown: typeof inbox.take("nonexistent"),
        replaced,
      };
    }, "SELECT * FROM odd");
    expect(seen).toEqual({ reply: "x", first: 'r[["__pr', again: "undefined", unknown: "undefined", replaced: false });
  });

  it("gives each of several large calls at once its own rows", async () => {
    const seen = await browser.execute(async () => {
      const bundle = (window as unknown as { __invokeBundle: InvokeBundle }).__invokeBundle;
      const queries = ["SELECT meno FROM odd", "SELECT meno, \"1\" FROM odd ORDER BY \"constructor\" DESC", "SELECT \"2\" FROM odd LIMIT 2500"];
      const at = (transport: unknown) =>
        Promise.all(queries.map((sql) => bundle.invokeThrough(transport, "db_all", { sql, params: [] })));
      const [plain, rows] = await Promise.all([at(bundle.ipcTransport()), at(bundle.desktopTransport())]);
      return { same: JSON.stringify(rows) === JSON.stringify(plain), counts: rows.map((list) => (list as unknown[]).length) };
    });
    expect(seen).toEqual({ same: true, counts: [ROWS, ROWS, 2500] });
  });
});
