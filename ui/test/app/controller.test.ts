import { describe, expect, it } from "vitest";
import { AppController, controllerTexts } from "../../src/app/controller.svelte";
import { securityTexts, setLockMinutes, setStrict, trustedShares } from "../../src/app/security-settings";
import { failedAttemptsText } from "../../src/app/unlock-report";
import { programUpkeep } from "../../src/app/upkeep";
import { UserError } from "../../src/core/errors";
import type { VaultStatus } from "../../src/practice/ports";
import { SCHEMA_VERSION } from "../../src/practice/schema/migrations";
import { secretToWords, wordsToSecret } from "../../src/vault/recovery-words";
import { hostMissing, makeTempFolders, type Host } from "../host";
import { SettableClock } from "../practice/practice-host";
import { controllerRigs, PASSWORD, setUp } from "./controller-host";

const NEW_PASSWORD = "nové heslo 12345";

const status = (host: Host) => host.invoke<VaultStatus>("vault_status");

describe("controller without the core", () => {
  const offline = (call: AppController extends never ? never : ConstructorParameters<typeof AppController>[0]["call"]) =>
    new AppController({
      call,
      clock: new SettableClock(new Date(2026, 11, 13)),
      every: () => undefined,
      lookStore: { read: () => "", write: () => undefined },
      upkeep: programUpkeep,
      quickUnlock: null,
      clipboard: { writeText: async () => undefined, readText: async () => "" },
      later: () => undefined,
    });

  it("shows only the banner in a second window and asks the core nothing else", async () => {
    const calls: string[] = [];
    const controller = offline(async (name) => {
      calls.push(name);
      return name === "instance_primary" ? false : null;
    });
    await controller.start();
    expect(controller.phase).toBe("second");
    expect(calls).toEqual(["instance_primary"]);
  });

  it("says where it runs when the page is opened outside the program", async () => {
    const controller = offline(null);
    await controller.start();
    expect({ phase: controller.phase, error: controller.error }).toEqual({
      phase: "error",
      error: "Talvoris beží len ako desktopový program.",
    });
    expect(controllerTexts.outsideProgram).not.toContain("Windows");
  });
});

describe.skipIf(hostMissing)("controller on the real core", () => {
  const rig = controllerRigs();

  it("sets up a practice, locks it and unlocks it by password", async () => {
    const { host, controller } = await rig();
    await controller.start();
    expect(controller.phase).toBe("setup");
    const secret = crypto.getRandomValues(new Uint8Array(16));
    await controller.createPractice(PASSWORD, secret);
    expect(controller.phase).toBe("ready");

    await controller.lock();
    expect(controller.phase).toBe("locked");
    expect(await status(host)).toMatchObject({ initialized: true, unlocked: false, dbOpen: true });

    await controller.unlock(PASSWORD);
    expect(controller.phase).toBe("ready");
    expect(await status(host)).toMatchObject({ initialized: true, unlocked: true, dbOpen: true, recoveryWords: 12 });
    const [version] = await host.invoke<{ user_version: number }[]>("db_all", { sql: "PRAGMA user_version", params: [] });
    expect(version?.user_version).toBe(SCHEMA_VERSION);
    expect(controller.settings).toMatchObject({ password_at: "2026-12-13", recovery_confirmed: "2026-12-13" });
  });

  it("journals a wrong password and reports it once after the next unlock", async () => {
    const { host, controller, clock } = await rig();
    await setUp(controller);
    await controller.lock();
    clock.advanceMinutes(1);

    const wrong = await controller.unlock("nesprávne heslo").catch((error: unknown) => error);
    expect(wrong).toEqual(new UserError("wrong-password", "Nesprávne heslo."));
    expect(controller.phase).toBe("locked");
    const journal = await host.invoke("db_all", { sql: "SELECT at, action, detail FROM journal", params: [] });
    expect(journal).toEqual([{ at: "2026-12-13T09:01", action: "security.unlock_failed", detail: "nesprávne heslo na zamknutej obrazovke" }]);

    await controller.unlock(PASSWORD);
    expect(controller.notices.list.map((notice) => notice.text)).toEqual([failedAttemptsText(1)]);

    // Seen once, the warning does not come back with later unlocks.
    await controller.lock();
    expect(controller.notices.list).toEqual([]);
    await controller.unlock(PASSWORD);
    expect(controller.notices.list).toEqual([]);
  });

  it("warns once about two wrong passwords, and not again after two more unlocks", async () => {
    const { controller, clock } = await rig();
    await setUp(controller);
    await controller.lock();
    clock.advanceMinutes(1);
    for (const typed of ["zlé heslo 1", "zlé heslo 2"]) await controller.unlock(typed).catch(() => undefined);
    await controller.unlock(PASSWORD);
    expect(controller.notices.list.map((notice) => notice.text)).toEqual([failedAttemptsText(2)]);
    for (let i = 0; i < 2; i++) {
      clock.advanceMinutes(1);
      await controller.lock();
      await controller.unlock(PASSWORD);
      expect(controller.notices.list).toEqual([]);
    }
    clock.advanceMinutes(1);
    await controller.lock();
    await controller.unlock("zlé heslo 3").catch(() => undefined);
    await controller.unlock(PASSWORD);
    expect(controller.notices.list.map((notice) => notice.text)).toEqual([failedAttemptsText(1)]);
  });

  it.each([
    { mode: "outside strict mode", strict: false, dbOpen: true, phase: "locked" },
    { mode: "in strict mode", strict: true, dbOpen: false, phase: "locked" },
  ])("locks after a minute without input $mode", async ({ strict, dbOpen }) => {
    const { host, controller, clock } = await rig();
    await setUp(controller);
    if (strict) await setStrict(controller, true);
    await setLockMinutes(controller, 1);

    clock.advanceMinutes(0.9);
    await controller.tick();
    expect(controller.phase).toBe("ready");
    controller.touch();
    clock.advanceMinutes(0.9);
    await controller.tick();
    expect(controller.phase).toBe("ready");

    clock.advanceMinutes(0.1);
    await controller.tick();
    expect(controller.phase).toBe("locked");
    expect(await status(host)).toMatchObject({ unlocked: false, dbOpen });
    expect(controller.practice === null).toBe(strict);
    expect(controller.needsPassword).toBe(strict);
  });

  it("leaves a note being written for its client's card when it locks", async () => {
    const { controller } = await rig();
    await setUp(controller);
    const client = await controller.requirePractice().clients.create({ first_name: "Jana", last_name: "Nová" });
    controller.nav.go({ name: "client", id: client.id });
    controller.nav.go({ name: "note", clientId: client.id, kind: "note" });
    await controller.lock();
    expect(controller.nav.route).toEqual({ name: "client", id: client.id, tab: "notes" });
    await controller.unlock(PASSWORD);
    expect(controller.nav.route).toEqual({ name: "client", id: client.id, tab: "notes" });
  });

  it("makes one lock-time backup a day while nothing changes", async () => {
    const { controller, clock, backups } = await rig();
    await setUp(controller);
    expect(backups).toEqual(["2026-12-13T09:00"]);

    await controller.requirePractice().writeSettings({ first_name: "Eva" });
    clock.advanceMinutes(30);
    await controller.lock();
    expect(backups).toEqual(["2026-12-13T09:00", "2026-12-13T09:30"]);

    for (const minutes of [10, 20]) {
      clock.advanceMinutes(minutes);
      await controller.unlock(PASSWORD);
      await controller.lock();
    }
    expect(backups).toHaveLength(2);

    clock.set(new Date(2026, 11, 14, 8, 0));
    await controller.unlock(PASSWORD);
    expect(backups.at(-1)).toBe("2026-12-14T08:00");
  });

  it("counts changes made on a reopened connection (strict mode)", async () => {
    const { controller, clock, backups } = await rig();
    await setUp(controller);
    await setStrict(controller, true);
    // Enough writes that the first connection's counter stays ahead of the second one's.
    for (const name of ["A", "B", "C", "D", "E"]) await controller.requirePractice().writeSettings({ first_name: name });
    await controller.lock();
    expect(backups).toHaveLength(2);

    clock.advanceMinutes(5);
    await controller.unlock(PASSWORD);
    await controller.requirePractice().writeSettings({ first_name: "F" });
    clock.advanceMinutes(5);
    await controller.lock();
    expect(backups).toEqual(["2026-12-13T09:00", "2026-12-13T09:00", "2026-12-13T09:10"]);
  });

  it("panics: the screen stays covered until the practice is locked", async () => {
    const { host, controller } = await rig();
    await setUp(controller);
    const covered: boolean[] = [];
    const panic = controller.panic();
    covered.push(controller.hidden);
    await panic;
    covered.push(controller.hidden);
    expect(covered).toEqual([true, false]);
    expect(controller.phase).toBe("locked");
    expect((await status(host)).unlocked).toBe(false);
  });

  it("unlocks with the recovery words and a new password, after which the old one fails", async () => {
    const { controller } = await rig();
    const secret = await setUp(controller);
    const words = await secretToWords(secret);
    await controller.lock();

    const typed = await wordsToSecret(words.join(" "));
    await controller.unlockWithRecovery(typed, NEW_PASSWORD);
    typed.fill(0);
    expect(controller.phase).toBe("ready");
    expect(controller.notices.list.map((notice) => notice.text)).toEqual([securityTexts.recovered]);
    const [entry] = await controller.requirePractice().journal();
    expect(entry).toMatchObject({ action: "security.password", detail: "heslo k záznamom zmenené obnovovacími slovami" });
    await controller.lock();
    await expect(controller.unlock(PASSWORD)).rejects.toMatchObject({ code: "wrong-password" });
    await controller.unlock(NEW_PASSWORD);
    expect(controller.phase).toBe("ready");
  });

  it("starts locked after a reload of the page, even when the core was unlocked", async () => {
    const { host, controller } = await rig();
    await setUp(controller);
    await controller.start();
    expect(controller.phase).toBe("locked");
    expect(await status(host)).toMatchObject({ unlocked: false, dbOpen: true });
  });

  it("keeps the chosen look for the first screens of the next start", async () => {
    const { controller, look } = await rig();
    await setUp(controller);
    await controller.setPrefs({ theme: "vecer", font: 140 });
    expect(JSON.parse(look.json)).toEqual({ theme: "vecer", font: 140, contrast: false, calm: false });
    await controller.lock();
    await controller.unlock(PASSWORD);
    expect(controller.prefs).toMatchObject({ theme: "vecer", font: 140 });
  });

  it("asks for the password at the next start when the stored database key is gone", async () => {
    const folders = await makeTempFolders();
    try {
      const first = await rig({ folders });
      await setUp(first.controller);
      await first.host.close();
      // The memory credential store of the first host ended with it.
      const second = await rig({ folders });
      await second.controller.start();
      expect({ phase: second.controller.phase, needsPassword: second.controller.needsPassword }).toEqual({
        phase: "locked",
        needsPassword: true,
      });
      await second.controller.unlock(PASSWORD);
      expect(second.controller.phase).toBe("ready");
    } finally {
      await folders.remove();
    }
  });

  it("switches between catalogues, each with its own practice", async () => {
    const { host, controller } = await rig();
    await setUp(controller);
    await controller.addCatalog("Škola – 2. A");
    expect(controller.phase).toBe("setup");
    expect(controller.catalog).toEqual({ id: "skola-2-a", name: "Škola – 2. A", mode: "" });
    expect(controller.catalogs.map((item) => item.id)).toEqual(["hlavna", "skola-2-a"]);

    await controller.switchCatalog("hlavna");
    expect(controller.phase).toBe("locked");
    expect(controller.needsPassword).toBe(false);
    await controller.unlock(PASSWORD);
    expect(await status(host)).toMatchObject({ unlocked: true, dbOpen: true });
  });

  it("asks for the password two weeks after it was last typed, twice to be put off", async () => {
    const { controller, clock } = await rig({
      quickUnlock: (host) => ({ unlock: () => host.invoke("vault_unlock", { password: PASSWORD }).then(() => undefined) }),
    });
    await setUp(controller);
    await controller.lock();

    clock.set(new Date(2026, 11, 27, 9, 0));
    await controller.unlockQuickly("4711");
    expect(controller.passwordCheck).toEqual({ later: 2 });
    await controller.passwordLater();
    await controller.lock();
    await controller.unlockQuickly("4711");
    expect(controller.passwordCheck).toEqual({ later: 1 });
    await controller.passwordLater();
    await controller.lock();
    await controller.unlockQuickly("4711");
    expect(controller.passwordCheck).toEqual({ later: 0 });

    // A check left unanswered until the inactivity limit locks.
    clock.advanceMinutes(controller.settings.lock_minutes);
    await controller.tick();
    expect({ phase: controller.phase, check: controller.passwordCheck }).toEqual({ phase: "locked", check: null });

    await controller.unlockQuickly("4711");
    await controller.confirmPasswordCheck(PASSWORD);
    expect(controller.passwordCheck).toBeNull();
    expect(controller.settings).toMatchObject({ password_at: "2026-12-27", password_later: 0 });
  });

  it("prints three shares of which any two give back the recovery words", async (context) => {
    const { host, controller } = await rig();
    const probe = await host.invoke("trusted_check", { part: "" }).catch((error: unknown) => error);
    if (probe instanceof Error && probe.message.startsWith("Neznámy príkaz")) context.skip();
    const secret = await setUp(controller);
    const words = await secretToWords(secret);

    const shares = await trustedShares(controller, PASSWORD);
    expect(shares).toHaveLength(3);
    for (const pair of [[0, 1], [0, 2], [1, 2]] as const) {
      const joined = await controller.requireBackend().trustedCombine(pair.map((i) => shares[i]!));
      expect(await secretToWords(joined)).toEqual(words);
      joined.fill(0);
    }
    expect(controller.settings.trusted_created).toBe("2026-12-13");
  });
});
