// Vault commands racing each other through the real core (talvoris-host):
// slow commands (Argon2id on the worker pool) against quick ones answered at
// once. Whatever the order, a command either commits into the state it was
// based on or loses and writes nothing, the status is what the last command
// asked for, and each catalogue still opens with its own password and
// recovery secret.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { bytesToBase64 } from "../../src/core/base64";
import type { CallOutcome } from "../../src/core/invoke";
import { hostMissing, startHost, type Host } from "../host";

const TEST_ONLY = ["--test-credential-store=memory", "--test-kdf=cheap"];
const ROUNDS = 50;
const LOST = { ok: false, code: "other", message: "Kartotéka sa medzitým zmenila – skúste znova." };
const TIMEOUT = 300_000;

interface VaultStatus {
  initialized: boolean;
  unlocked: boolean;
  recoveryWords: number | null;
  dbOpen: boolean;
  strict: boolean;
}

/** A catalogue and what opens it, as the test expects it to be. */
interface Practice {
  readonly id: string;
  password: string;
  readonly secret: string;
}

const secretOf = (fill: number) => bytesToBase64(new Uint8Array(16).fill(fill));
const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Sends `first`, waits `gapMs` (0: not at all), sends `second`, and resolves with both outcomes. */
async function race(
  host: Host,
  first: [string, Record<string, unknown>],
  second: [string, Record<string, unknown>],
  gapMs: number,
): Promise<[CallOutcome, CallOutcome]> {
  const a = host.transport.call(...first);
  if (gapMs > 0) await pause(gapMs);
  const b = host.transport.call(...second);
  return Promise.all([a, b]);
}

/** Spreads the second command over the first one's derivation: at once, a little later, after it. */
const gapOf = (round: number) => [0, 0, 1, 3, 8, 20, 60][round % 7]!;

describe.skipIf(hostMissing)("vault commands racing through talvoris-host", () => {
  let host: Host;
  const main: Practice = { id: "hlavna", password: "heslo hlavnej 1", secret: secretOf(1) };
  const second: Practice = { id: "druha", password: "heslo druhej 22", secret: secretOf(2) };

  const status = () => host.invoke<VaultStatus>("vault_status");

  async function setUp(practice: Practice): Promise<void> {
    await host.invoke("vault_create", { password: practice.password, secret: practice.secret });
    await host.invoke("db_exec", { sql: `CREATE TABLE marker(id TEXT); INSERT INTO marker VALUES ('${practice.id}')` });
    await host.invoke("vault_lock");
  }

  /** Opens `practice` with its password and its recovery secret and checks it is itself. */
  async function expectOpens(practice: Practice): Promise<void> {
    await host.invoke("catalog_switch", { id: practice.id });
    await host.invoke("vault_unlock", { password: practice.password });
    expect(await host.invoke("vault_recovery_secret")).toBe(practice.secret);
    expect(await host.invoke("db_all", { sql: "SELECT id FROM marker", params: [] })).toEqual([{ id: practice.id }]);
    await host.invoke("vault_lock");
    await host.invoke("vault_unlock_recovery", { secret: practice.secret, password: practice.password });
    expect((await status()).unlocked).toBe(true);
    await host.invoke("vault_lock");
  }

  beforeAll(async () => {
    host = await startHost({ args: TEST_ONLY });
    await setUp(main);
    await host.invoke("catalog_add", { name: "Druhá" });
    await setUp(second);
    await host.invoke("catalog_switch", { id: main.id });
  }, TIMEOUT);

  afterAll(async () => {
    await expectOpens(main);
    await expectOpens(second);
    await host.close();
  }, TIMEOUT);

  it.each([
    { first: "vault_unlock_recovery", args: () => ({ secret: main.secret, password: main.password }) },
    { first: "vault_unlock", args: () => ({ password: main.password }) },
  ])(
    "$first followed by a catalogue switch never lands in the other catalogue",
    async ({ first, args }) => {
      let losses = 0;
      for (let round = 0; round < ROUNDS; round++) {
        const [unlocked, switched] = await race(host, [first, args()], ["catalog_switch", { id: second.id }], gapOf(round));
        expect(switched).toEqual({ ok: true, value: null });
        if (!unlocked.ok) {
          expect(unlocked).toEqual(LOST);
          losses++;
        }
        // The switch came last: the other catalogue is open, and locked.
        expect(await status()).toMatchObject({ initialized: true, unlocked: false, dbOpen: false });
        await expect(host.invoke("vault_recovery_secret")).rejects.toMatchObject({ code: "locked" });
        await host.invoke("catalog_switch", { id: main.id });
        if (round % 10 === 9) {
          await expectOpens(second);
          await expectOpens(main);
        }
      }
      // The switch did come in while the unlock was deriving.
      expect(losses).toBeGreaterThan(0);
    },
    TIMEOUT,
  );

  it(
    "a lock sent after an unlock leaves the vault locked",
    async () => {
      // Outside strict mode a lock leaves the database open once it is.
      await host.invoke("vault_unlock", { password: main.password });
      let losses = 0;
      for (let round = 0; round < ROUNDS; round++) {
        const [unlocked, locked] = await race(
          host,
          ["vault_unlock", { password: main.password }],
          ["vault_lock", {}],
          gapOf(round),
        );
        expect(locked).toEqual({ ok: true, value: null });
        if (!unlocked.ok) {
          expect(unlocked).toEqual(LOST);
          losses++;
        }
        expect(await status()).toMatchObject({ unlocked: false, dbOpen: true });
      }
      expect(losses).toBeGreaterThan(0);
    },
    TIMEOUT,
  );

  it(
    "a password change racing strict mode keeps both or refuses the change",
    async () => {
      await host.invoke("vault_unlock", { password: main.password });
      let strict = false;
      let losses = 0;
      for (let round = 0; round < ROUNDS; round++) {
        const next = `heslo hlavnej ${round + 2}`;
        strict = !strict;
        const [changed, stricted] = await race(
          host,
          ["vault_change_password", { current: main.password, password: next }],
          ["vault_set_strict", { on: strict }],
          gapOf(round),
        );
        expect(stricted).toEqual({ ok: true, value: null });
        if (changed.ok) {
          main.password = next;
        } else {
          expect(changed).toEqual(LOST);
          losses++;
        }
        expect(await status()).toMatchObject({ unlocked: true, strict });
        await host.invoke("vault_lock");
        expect(await status()).toMatchObject({ unlocked: false, dbOpen: !strict });
        await host.invoke("vault_unlock", { password: main.password });
      }
      expect(losses).toBeGreaterThan(0);
      await host.invoke("vault_set_strict", { on: false });
      await host.invoke("vault_lock");
    },
    TIMEOUT,
  );

  it(
    "two practices set up at once leave one whose key file opens its database",
    async () => {
      let refusals = 0;
      for (let round = 0; round < ROUNDS; round++) {
        await host.invoke("catalog_add", { name: "Pokus" });
        const a: Practice = { id: "pokus", password: "prvé heslo 123", secret: secretOf(10) };
        const b: Practice = { id: "pokus", password: "druhé heslo 12", secret: secretOf(11) };
        const [first, again] = await race(
          host,
          ["vault_create", { password: a.password, secret: a.secret }],
          ["vault_create", { password: b.password, secret: b.secret }],
          gapOf(round),
        );
        expect([first.ok, again.ok].filter(Boolean)).toHaveLength(1);
        const refused = first.ok ? again : first;
        expect([
          { ok: false, code: "other", message: "Prax sa práve zakladá." },
          { ok: false, code: "exists", message: "Prax je už nastavená – nič sa neprepísalo." },
        ]).toContainEqual(refused);
        if (refused.ok === false && refused.code === "other") refusals++;
        const winner = first.ok ? a : b;
        expect(await status()).toMatchObject({ initialized: true, unlocked: true, dbOpen: true });
        await host.invoke("db_exec", { sql: "CREATE TABLE marker(id TEXT); INSERT INTO marker VALUES ('pokus')" });
        // Reopened from its key file alone: the key file's database key is the one of talvoris.db.
        await expectOpens(winner);
        await host.invoke("vault_unlock", { password: winner.password });
        await host.invoke("catalog_delete", { id: "pokus" });
      }
      // The creates did overlap, not only follow each other.
      expect(refusals).toBeGreaterThan(0);
      expect(await host.invoke("catalog_list")).toMatchObject({ active: "hlavna" });
    },
    TIMEOUT,
  );
});
