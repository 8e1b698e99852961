import { describe, expect, it } from "vitest";
import { AppController, controllerTexts } from "../../src/app/controller.svelte";
import { securityTexts, setLockMinutes, setStrict, trustedShares } from "../../src/app/security-settings";
import { failedAttemptsText } from "../../src/app/unlock-report";
import { NoteEditor } from "../../src/app/note-editor.svelte";
import { openNote } from "../../src/app/open-note";
import { programUpkeep } from "../../src/app/upkeep";
import { journalSealTexts } from "../../src/practice/journal/seal";
import { UserError } from "../../src/core/errors";
import type { VaultStatus } from "../../src/practice/ports";
import { SCHEMA_VERSION } from "../../src/practice/schema/migrations";
import { secretToWords, wordsToSecret } from "../../src/vault/recovery-words";
import { hostMissing, makeTempFolders, type Host } from "../host";
import { SettableClock } from "../practice/practice-host";
import { NEW_APPOINTMENT, shellCommands, shellVerbs } from "../../src/app/shell-commands";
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
      restoreMarker: { read: () => "", write: () => undefined },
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

  it("offers a new appointment first among the actions, at the next free time, and for a named client", async () => {
    const { controller, clock } = await rig();
    await controller.start();
    await controller.createPractice(PASSWORD, crypto.getRandomValues(new Uint8Array(16)));
    clock.set(new Date(2026, 11, 14, 8, 0)); // a Monday morning
    const practice = controller.practice!;
    const client = await practice.clients.create({ first_name: "Jana", last_name: "Nová" });
    await practice.calendar.appointments.create({ client_id: client.id, start: "2026-12-14T08:00", minutes: 50 });

    const actions = shellCommands(controller, practice.words).filter((command) => command.group === "Úkony");
    expect(actions[0]).toMatchObject({ id: NEW_APPOINTMENT, label: "Nový termín" });
    actions[0]!.run();
    await expect.poll(() => controller.nav.route).toMatchObject({ name: "calendar", start: expect.stringMatching(/^2026-12-14T(0[89]|1\d):\d\d$/) });
    expect(controller.nav.route).not.toMatchObject({ start: "2026-12-14T08:00" });

    const verb = shellVerbs(controller, practice.words).find((action) => action.verb === "appointment")!;
    expect(verb.label("Jana Nová", false)).toBe("Nový termín: Jana Nová");
    verb.run({ id: client.id, first_name: "Jana", last_name: "Nová" } as never);
    await expect.poll(() => controller.nav.route).toMatchObject({ name: "calendar", clientId: client.id });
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

  it("reports a journal cut off while locked at the next unlock, journals it once, and never seals over it", async () => {
    const { host, controller } = await rig();
    await setUp(controller);
    const practice = controller.requirePractice();
    for (const detail of ["a", "b", "c"]) await practice.log("client.update", null, detail);
    await controller.lock();
    await host.invoke("db_exec", { sql: "DELETE FROM journal WHERE id IN (SELECT id FROM journal ORDER BY id DESC LIMIT 2)" });
    await controller.unlock(PASSWORD);
    const summary = journalSealTexts.cut(3);
    expect(controller.notices.list.map((notice) => [notice.text, notice.level])).toEqual([[summary, "error"]]);
    await controller.lock();
    await controller.unlock(PASSWORD);
    const broken = await host.invoke("db_all", { sql: "SELECT detail FROM journal WHERE action = 'journal.broken'", params: [] });
    expect(broken).toEqual([{ detail: summary }]);
    expect((await controller.requirePractice().journalCheck()).summary).toBe(summary);
  });

  it("seals entries written while locked once the unlock finds the journal whole", async () => {
    const { host, controller } = await rig();
    await setUp(controller);
    await controller.requirePractice().log("client.update", null, "pred zamknutím");
    await controller.lock();
    await controller.unlock("nesprávne heslo").catch(() => undefined);
    await controller.unlock(PASSWORD);
    expect(controller.notices.list.map((notice) => notice.text)).toEqual([failedAttemptsText(1)]);
    await host.invoke("db_exec", { sql: "DELETE FROM journal WHERE action = 'security.unlock_failed'" });
    expect((await controller.requirePractice().journalCheck()).ok).toBe(false);
  });

  it("carries out deferred actions and saves the open note before the vault locks, in that order", async () => {
    const { host, controller } = await rig();
    await setUp(controller);
    const order: string[] = [];
    const unlockedNow = async () => (await status(host)).unlocked;
    await controller.undoable({ key: "úloha:1", done: "Úloha je zmazaná.", run: async () => void order.push(`deferred ${await unlockedNow()}`) });
    const note = {
      autosave: async () => void order.push("note saved"),
      autosaveThen: async <T>(work: () => Promise<T>) => {
        order.push(`last save ${await unlockedNow()}`);
        const result = await work();
        order.push(`after lock ${await unlockedNow()}`);
        return result;
      },
    };
    openNote.register(note);
    try {
      const declined = controller.dialogs.askText({ label: "Dôvod opravy" });
      await controller.lock();
      expect(await declined).toBeNull();
    } finally {
      openNote.unregister(note);
    }
    expect(order).toEqual(["deferred true", "note saved", "last save true", "after lock false"]);
    expect(controller.deferred.waiting).toEqual([]);
  });

  it("saves a note being typed in a real editor and locks, when the panic key comes from its field", async () => {
    const { controller } = await rig();
    await setUp(controller);
    const practice = controller.requirePractice();
    const client = await practice.clients.create({ first_name: "Jana", last_name: "Nová" });
    controller.nav.go({ name: "note", clientId: client.id, kind: "note" });
    const editor = new NoteEditor(practice, { ask: async () => true, askText: async () => null, schedule: () => () => undefined }, client.id, "note");
    await editor.load(null);
    openNote.register(editor);
    try {
      editor.parts.find((part) => part.id === "content")!.value = "Rozhovor pred panikou.";
      editor.edited();
      await controller.panic();
    } finally {
      openNote.unregister(editor);
    }
    expect([controller.phase, controller.nav.route]).toEqual(["locked", { name: "client", id: client.id, tab: "notes" }]);
    await controller.unlock(PASSWORD);
    const [note] = await controller.requirePractice().notes.texts(client.id);
    expect(note?.text).toContain("Rozhovor pred panikou.");
  });

  it("retries a compaction left pending, and clears the mark only after it", async () => {
    const { controller } = await rig();
    await setUp(controller);
    await controller.requirePractice().writeSettings({ db_compact_pending: true });
    await controller.lock();
    await controller.unlock(PASSWORD);
    expect(controller.settings.db_compact_pending).toBe(false);
  });

  it("announces a session starting within ten minutes once, with the feature on", async () => {
    const { controller, clock } = await rig();
    await setUp(controller);
    const practice = controller.requirePractice();
    await practice.setFeature("controls.notify", true);
    await controller.reloadSettings();
    const client = await practice.clients.create({ first_name: "Jana", last_name: "Nová" });
    await practice.db.run(
      "INSERT INTO appointments (id, client_id, start, minutes, status, place, created_at) VALUES ('A1', ?, '2026-12-13T09:07', 50, 'planned', 'online', '2026-12-01T08:00')",
      [client.id],
    );
    clock.advanceMinutes(1);
    await controller.tick();
    clock.advanceMinutes(1);
    await controller.tick();
    expect(controller.notices.list.map((notice) => notice.text)).toEqual(["O 6 min sedenie (online)."]);
  });

  it("opens the calendar and contacts without the password outside strict mode, with the records locked", async () => {
    const { controller } = await rig();
    await setUp(controller);
    await controller.lock();
    await controller.enterWithoutPassword();
    expect([controller.phase, controller.unlocked]).toEqual(["ready", false]);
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
