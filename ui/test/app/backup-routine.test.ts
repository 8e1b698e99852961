// The controller's backups on the real core: when they are written, that
// they run one at a time (a lock waits for the running one), copies to
// targets and by hand, the restore test when due, and the restore into a
// new catalogue with its interrupted-restore marker.
import { existsSync } from "node:fs";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { addBackupTarget, backupNow, backupWaitingItems, saveBackupCopy, testRestoreNow } from "../../src/app/backup-settings";
import type { RestoreTester } from "../../src/app/backup-routine";
import { discardAfterDeletion } from "../../src/app/backup-discards";
import { restoreBackup } from "../../src/app/restore-backup";
import { replaceRecoveryKey } from "../../src/app/security-settings";
import { openArchive } from "../../src/practice/backup/archive";
import { readMode, readTargets, type RestoreCheck } from "../../src/practice/backup/backup-records";
import type { VaultStatus } from "../../src/practice/ports";
import { hostMissing } from "../host";
import { controllerRigs, PASSWORD, setUp, type ControllerRig } from "./controller-host";

const names = async (rig: ControllerRig) => (await rig.controller.backupStore!.list()).map((entry) => entry.name);

describe.skipIf(hostMissing)("the controller's backups", () => {
  const rig = controllerRigs();

  it("writes one backup a day at unlock, another at a lock after changes, none at a lock without them", async () => {
    const r = await rig({ realBackup: true });
    const secret = await setUp(r.controller);
    expect(await names(r)).toEqual(["talvoris-zaloha-2026-12-13-0900.talvoris"]);
    expect(r.controller.backupProgress).toBeNull();

    r.clock.advanceMinutes(10);
    await r.controller.requirePractice().writeSettings({ first_name: "Jana" });
    await r.controller.lock();
    expect(await names(r)).toEqual(["talvoris-zaloha-2026-12-13-0910.talvoris", "talvoris-zaloha-2026-12-13-0900.talvoris"]);

    for (const minutes of [10, 10]) {
      r.clock.advanceMinutes(minutes);
      await r.controller.unlock(PASSWORD);
      await r.controller.lock();
    }
    expect(await names(r)).toHaveLength(2);
    const newest = await r.controller.backupStore!.read("talvoris-zaloha-2026-12-13-0910.talvoris");
    expect((await openArchive(newest, secret)).createdAt).toBe("2026-12-13T09:10");
    secret.fill(0);
  });

  it("lists the backup's age among the waiting items", async () => {
    const r = await rig({ realBackup: true });
    await setUp(r.controller);
    const backupItems = async () =>
      (await backupWaitingItems(r.controller)).map((item) => [item.key, item.level, item.text] as const);
    expect(await backupItems()).toEqual([]);
    for (const [day, level, text] of [
      [16, null, null],
      [17, "warn", "Záloha pred 4 dňami – zálohujte"],
      [27, "warn", "Záloha pred 14 dňami – zálohujte"],
      [28, "alarm", "Záloha pred 15 dňami – zálohujte"],
    ] as const) {
      r.clock.set(new Date(2026, 11, day, 9, 0));
      expect(await backupItems(), String(day)).toEqual(level === null ? [] : [["backup", level, text]]);
    }
    r.clock.set(new Date(2026, 11, 12, 9, 0));
    expect(await backupItems()).toEqual([["clock", "warn", "Skontrolujte dátum v počítači"]]);
  });

  it("lets a lock wait for the backup that runs, and two backups asked at once run one after the other", async () => {
    const r = await rig({ realBackup: true });
    const secret = await setUp(r.controller);
    r.clock.advanceMinutes(1);
    const first = r.controller.dailyBackup(true);
    const second = r.controller.dailyBackup(true);
    const locking = r.controller.lock();
    await Promise.all([first, second, locking]);
    expect((await r.host.invoke<VaultStatus>("vault_status")).unlocked).toBe(false);
    const listed = await names(r);
    expect(listed[0]).toBe("talvoris-zaloha-2026-12-13-0901.talvoris");
    for (const name of listed) await openArchive(await r.controller.backupStore!.read(name), secret);
    secret.fill(0);
  });

  it("reports a failed backup and still makes the next one", async () => {
    const r = await rig({ realBackup: true });
    await setUp(r.controller);
    await r.host.invoke("vault_lock", {});
    r.clock.advanceMinutes(5);
    await expect(backupNow(r.controller)).rejects.toThrow("Záznamy sú zamknuté.");
    expect(r.controller.backupProgress).toBeNull();
    await r.host.invoke("vault_unlock", { password: PASSWORD });
    await backupNow(r.controller);
    expect(await names(r)).toContain("talvoris-zaloha-2026-12-13-0905.talvoris");
  });

  it("copies every backup to a new target, and a copy by hand into any folder", async () => {
    const r = await rig({ realBackup: true });
    await setUp(r.controller);
    const usb = path.join(r.host.folders.home, "usb");
    const elsewhere = path.join(r.host.folders.home, "kopia");
    await mkdir(usb);
    await mkdir(elsewhere);
    r.clock.advanceMinutes(3);
    await addBackupTarget(r.controller, usb, "Modrý USB");
    const [target] = await readTargets(r.controller.requirePractice().db);
    expect(target).toMatchObject({ label: "Modrý USB", last_error: "" });
    expect((await r.controller.backupStore!.mirrorList(usb)).map((entry) => entry.name)).toEqual(["talvoris-zaloha-2026-12-13-0903.talvoris"]);

    r.clock.advanceMinutes(1);
    const message = await saveBackupCopy(r.controller, elsewhere);
    const copy = path.join(elsewhere, "talvoris-zaloha-2026-12-13-0904.talvoris");
    expect(message).toBe(`Kópia je uložená: ${copy}`);
    expect(existsSync(copy)).toBe(true);
    expect((await readMode(r.controller.requirePractice().db)).offsite_at).toBe(r.clock.now().toISOString());
    const [logged] = await r.controller.requirePractice().db.all<{ detail: string }>("SELECT detail FROM journal WHERE action = 'backup.copy'");
    expect(logged?.detail).toMatch(/^kópia zálohy uložená ručne · \d+ kB$/u);
  });

  it("runs the restore test after a backup when it is due, announces a failure, and on request", async () => {
    const outcomes: boolean[] = [];
    const tester: RestoreTester = async (practice) => {
      const ok = outcomes.shift() ?? true;
      const check: RestoreCheck = {
        at: practice.clock.now().toISOString(),
        ok,
        backup: "x",
        createdAt: "",
        clients: 0,
        notes: 0,
        appointments: 0,
        invoices: 0,
        message: ok ? "v poriadku" : "chýba kúsok",
        fails: ok ? 0 : 1,
      };
      await practice.db.run("INSERT INTO settings (key, value) VALUES ('restore_check', ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value", [
        JSON.stringify(check),
      ]);
      return check;
    };
    outcomes.push(false);
    const r = await rig({ realBackup: true, restoreTest: tester });
    await setUp(r.controller);
    expect(r.controller.notices.list.map((notice) => notice.text)).toContain("Skúška obnovy zálohy zlyhala: chýba kúsok (Nastavenia › Zálohy)");

    // A failed test is due again after a day, not at the next backup the same day.
    r.clock.advanceMinutes(10);
    outcomes.push(true);
    await backupNow(r.controller);
    expect(outcomes).toEqual([true]);
    r.clock.advanceMinutes(24 * 60);
    await backupNow(r.controller);
    expect(outcomes).toEqual([]);
    expect((await testRestoreNow(r.controller)).ok).toBe(true);
  });
});

describe.skipIf(hostMissing)("discards after a new recovery key and after a client's deletion", () => {
  const rig = controllerRigs();

  it("makes a backup with the new key, offers the discard and leaves only archives the new words open", async () => {
    const r = await rig({ realBackup: true });
    const old = await setUp(r.controller);
    for (const minutes of [60, 60]) {
      r.clock.advanceMinutes(minutes);
      await backupNow(r.controller);
    }
    r.clock.advanceMinutes(60);
    const fresh = crypto.getRandomValues(new Uint8Array(16));
    const replacing = replaceRecoveryKey(r.controller, PASSWORD, fresh);
    await expect.poll(() => r.controller.dialogs.current?.kind).toBe("ask");
    const offer = r.controller.dialogs.current;
    expect(offer?.kind === "ask" && offer.text).toContain("Zmazať 3 staršie zálohy v tomto počítači? Nová záloha z dnešného dňa ostáva.");
    r.controller.dialogs.answer(true);
    await replacing;

    const left = await names(r);
    expect(left).toEqual(["talvoris-zaloha-2026-12-13-1200.talvoris"]);
    expect(r.controller.notices.list.map((notice) => notice.text)).toContain(
      "Nový obnovovací kľúč platí. Staršie zálohy sú zmazané (3) – ostáva nová z dnešného dňa. Kópie uložené ručne inde program nezmaže.",
    );
    const text = await r.controller.backupStore!.read(left[0]!);
    await expect(openArchive(text, old)).rejects.toThrow("Obnovovací kľúč nepatrí k tejto zálohe");
    expect((await openArchive(text, fresh)).createdAt).toBe("2026-12-13T12:00");
    old.fill(0);
    fresh.fill(0);
  });

  it("after a deletion discards older backups only once the new one passed the restore test", async () => {
    let passes = false;
    const tester: RestoreTester = async (practice) => {
      const [newest] = (await r.controller.backupStore!.list()).map((entry) => entry.name);
      return { at: practice.clock.now().toISOString(), ok: passes, backup: newest ?? "", createdAt: "", clients: 0, notes: 0, appointments: 0, invoices: 0, message: passes ? "v poriadku" : " chýba kúsok ", fails: passes ? 0 : 1 };
    };
    const r: ControllerRig = await rig({ realBackup: true, restoreTest: tester });
    await setUp(r.controller);
    r.clock.advanceMinutes(30);
    await expect(discardAfterDeletion(r.controller)).rejects.toThrow("novú zálohu sa nepodarilo overiť – staršie zálohy ostali. chýba kúsok");
    expect(await names(r)).toHaveLength(2);

    passes = true;
    r.clock.advanceMinutes(30);
    expect(await discardAfterDeletion(r.controller)).toBe("Vytvorila sa nová záloha a 2 starších sa zmazalo.");
    expect(await names(r)).toEqual(["talvoris-zaloha-2026-12-13-1000.talvoris"]);
    expect(r.controller.settings.db_compact_pending).toBe(false);
  });
});

describe.skipIf(hostMissing)("restoring into a new catalogue", () => {
  const rig = controllerRigs();

  async function backupOf(): Promise<{ text: string; secret: Uint8Array }> {
    const source = await rig({ realBackup: true });
    const secret = await setUp(source.controller);
    const [newest] = await names(source);
    return { text: await source.controller.backupStore!.read(newest!), secret };
  }

  it("opens the archive before anything is created: a wrong secret leaves the catalogue new and no marker", async () => {
    const { text, secret } = await backupOf();
    const target = await rig({ realBackup: true });
    await target.controller.start();
    expect(target.controller.phase).toBe("setup");
    const wrong = crypto.getRandomValues(new Uint8Array(16));
    await expect(restoreBackup(target.controller, { text, secret: wrong, password: PASSWORD, chunkFolder: null }, false)).rejects.toThrow(
      "Obnovovací kľúč nepatrí k tejto zálohe, alebo je súbor poškodený.",
    );
    expect((await target.host.invoke<VaultStatus>("vault_status")).initialized).toBe(false);
    expect(target.marker.json).toBe("");

    await restoreBackup(target.controller, { text, secret, password: PASSWORD, chunkFolder: null }, false);
    expect(target.controller.phase).toBe("ready");
    expect(target.marker.json).toBe("");
    expect(target.controller.notices.list.map((notice) => notice.text)).toContain("Záloha je obnovená.");
    const [restored] = await target.controller.requirePractice().db.all<{ detail: string }>("SELECT detail FROM journal WHERE action = 'backup.restore'");
    expect(restored === undefined || restored.detail !== "").toBe(true);
    secret.fill(0);
  });

  it("offers an interrupted restore again while the catalogue is empty and finishes it with the password set then", async () => {
    const { text, secret } = await backupOf();
    const target = await rig({ realBackup: true });
    // The vault was created and the import never ran.
    await setUp(target.controller);
    target.marker.json = JSON.stringify({ catalog: target.controller.catalog!.id, at: "2026-12-13T08:00:00.000Z", source: "file" });
    await target.controller.lock();
    await target.controller.start();
    expect(target.controller.pendingRestore).toMatchObject({ source: "file" });

    await restoreBackup(target.controller, { text, secret, password: PASSWORD, chunkFolder: null }, true);
    expect(target.controller.phase).toBe("ready");
    expect(target.controller.pendingRestore).toBeNull();
    expect(target.marker.json).toBe("");
    // The backup's own secret now opens the vault.
    const current = await target.controller.requireBackend().vaultRecoverySecret();
    expect(current).toEqual(secret);
    current.fill(0);
    secret.fill(0);
  });
});
