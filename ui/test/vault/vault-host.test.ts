// The vault as the page uses it: recovery words made and read by the UI,
// keys and the database in the real core behind talvoris-host.
import { afterEach, describe, expect, it } from "vitest";
import { bytesToBase64 } from "../../src/core/base64";
import { ProgramError, UserError } from "../../src/core/errors";
import { readRecoveryInput } from "../../src/vault/recovery-input";
import { secretToWords } from "../../src/vault/recovery-words";
import { hostMissing, makeTempFolders, startHost, type Host } from "../host";

const TEST_ONLY = ["--test-credential-store=memory", "--test-kdf=cheap"];
const PASSWORD = "správne heslo 1";

interface VaultStatus {
  initialized: boolean;
  unlocked: boolean;
  recoveryWords: number | null;
  dbOpen: boolean;
  strict: boolean;
  canStartOver: boolean;
}

function withoutDiacritics(text: string): string {
  return text.normalize("NFD").replace(/\p{M}/gu, "");
}

describe.skipIf(hostMissing)("vault through talvoris-host", () => {
  const started: Host[] = [];
  const start = async (options?: Parameters<typeof startHost>[0]) => {
    const host = await startHost(options);
    started.push(host);
    return host;
  };
  afterEach(async () => {
    await Promise.all(started.splice(0).map((host) => host.close()));
  });

  it("unlocks with recovery words typed loosely and sets a new password", async () => {
    const host = await start({ args: TEST_ONLY });
    const secret = crypto.getRandomValues(new Uint8Array(16));
    const words = await secretToWords(secret);
    await host.invoke("vault_create", { password: PASSWORD, secret: bytesToBase64(secret) });
    secret.fill(0);
    await host.invoke("vault_lock");

    const typed = words.map((word, i) => (i % 2 ? withoutDiacritics(word).toUpperCase() : word.slice(0, 4)));
    const recovered = await readRecoveryInput(typed.join(", "));
    await host.invoke("vault_unlock_recovery", { secret: bytesToBase64(recovered), password: "nové heslo 123" });
    recovered.fill(0);

    const status = await host.invoke<VaultStatus>("vault_status");
    expect(status).toEqual({
      initialized: true,
      unlocked: true,
      recoveryWords: 12,
      dbOpen: true,
      strict: false,
      canStartOver: true,
    });
    await host.invoke("vault_lock");
    await expect(host.invoke("vault_unlock", { password: PASSWORD })).rejects.toEqual(
      new UserError("wrong-password", "Nesprávne heslo."),
    );
  });

  it.each([
    { command: "vault_unlock", args: { password: 5 }, kind: ProgramError, code: "other" },
    { command: "vault_unlock", args: { password: "iné heslo 123" }, kind: UserError, code: "wrong-password" },
    { command: "vault_recovery_secret", args: {}, kind: UserError, code: "locked" },
    { command: "db_all", args: { sql: "SELECT 1", params: [] }, kind: ProgramError, code: "db-closed" },
  ])("sorts a failed $command as $code", async ({ command, args, kind, code }) => {
    const host = await start({ args: TEST_ONLY });
    const secret = bytesToBase64(new Uint8Array(16).fill(3));
    await host.invoke("vault_create", { password: PASSWORD, secret });
    await host.invoke("vault_set_strict", { on: true });
    await host.invoke("vault_lock");
    const failure = await host.invoke(command, args).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(kind);
    expect((failure as UserError | ProgramError).code).toBe(code);
  });

  // The real Secret Service: scripts/test runs the suite inside a private
  // D-Bus session with its own keyring and says so in the environment.
  it.skipIf(process.env["TALVORIS_SECRET_SERVICE_TEST"] !== "1")(
    "opens the database at the next start with the key kept in the Secret Service",
    async () => {
      const folders = await makeTempFolders();
      try {
        const first = await start({ folders, args: ["--test-kdf=cheap"] });
        await first.invoke("vault_create", { password: PASSWORD, secret: bytesToBase64(new Uint8Array(32).fill(5)) });
        await first.invoke("db_exec", { sql: "CREATE TABLE t(a); INSERT INTO t VALUES ('ok')" });
        await first.close();

        const second = await start({ folders, args: ["--test-kdf=cheap"] });
        await second.invoke("db_open");
        await expect(second.invoke("db_all", { sql: "SELECT a FROM t", params: [] })).resolves.toEqual([{ a: "ok" }]);
        const status = await second.invoke<VaultStatus>("vault_status");
        expect(status.unlocked).toBe(false);
        expect(status.dbOpen).toBe(true);
        await second.close();
      } finally {
        await folders.remove();
      }
    },
  );
});
