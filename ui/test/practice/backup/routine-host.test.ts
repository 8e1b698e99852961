// The backup routine's domain work on the real core: an archive written from
// the practice's document opens with the recovery secret alone, copies reach
// every connected target and keep what a disconnected one is still owed,
// and the way backups are kept is recorded with the hash of the confirmed text.
import { mkdir, readdir } from "node:fs/promises";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { openArchive } from "../../../src/practice/backup/archive";
import { readMode, readTargets, writeTargets } from "../../../src/practice/backup/backup-records";
import { coreBackupStore } from "../../../src/practice/backup/backup-store";
import { archiveName, BACKUP_PREFIX, writeBackup } from "../../../src/practice/backup/backup-writer";
import { backupModeTexts, chooseMode, ownBackupsReminder } from "../../../src/practice/backup/backup-mode";
import { addTarget, copyToTargets } from "../../../src/practice/backup/copy-targets";
import { handoverPackage } from "../../../src/practice/backup/handover";
import { isDataDocument } from "../../../src/practice/data-document/document";
import { FieldError } from "../../../src/practice/errors";
import { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { practiceHosts, SettableClock, type PracticeHost } from "../practice-host";

// hashlib.sha256(("1\n" + the six lines joined by LF).encode()).hexdigest()
const OWN_TEXT_SHA256 = "10860e4988af08fa759fd60a41851552c02acfdcbe207ffe66c521d8f24a0c18";

async function journal(practice: Practice, action: string): Promise<string[]> {
  const rows = await practice.db.all<{ detail: string }>("SELECT detail FROM journal WHERE action = ? ORDER BY id", [action]);
  return rows.map((row) => row.detail);
}

describe.skipIf(hostMissing)("the backup routine on the real core", () => {
  const start = practiceHosts();

  async function open(): Promise<{ host: PracticeHost; practice: Practice; clock: SettableClock }> {
    const host = await start();
    const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));
    return { host, practice: await Practice.open(host.db, host.vault, clock), clock };
  }

  const store = (host: PracticeHost) => coreBackupStore((name, args) => host.host.invoke(name, args));

  it("names archives by the export time", () => {
    expect(archiveName(BACKUP_PREFIX, "2026-01-05T10:30")).toBe("talvoris-zaloha-2026-01-05-1030.talvoris");
    expect(archiveName("talvoris-odovzdanie-", "2026-12-31T09:05")).toBe("talvoris-odovzdanie-2026-12-31-0905.talvoris");
  });

  it("writes an archive that opens with the recovery secret, reports 5, 70 and 90 % and journals the backup", async () => {
    const { host, practice } = await open();
    const backups = store(host);
    const steps: number[] = [];
    const written = await writeBackup(practice, backups, (percent) => steps.push(percent));
    expect(steps).toEqual([5, 70, 90]);
    expect(written.name).toBe("talvoris-zaloha-2026-12-13-0930.talvoris");
    expect((await backups.list()).map((entry) => entry.name)).toEqual([written.name]);
    expect(written.collectFailure).toBeNull();

    const secret = await backups.recoverySecret();
    const opened = await openArchive(await backups.read(written.name), secret);
    secret.fill(0);
    expect(opened.version).toBe(2);
    expect(opened.createdAt).toBe("2026-12-13T09:30");
    expect(isDataDocument(opened.payload)).toBe(true);
    expect(await journal(practice, "backup.create")).toEqual([`${written.clients} klientov, ${written.notes} záznamov`]);
  });

  it("refuses to write while the vault is locked and leaves no archive", async () => {
    const { host, practice } = await open();
    await host.host.invoke("vault_lock", {});
    await expect(writeBackup(practice, store(host))).rejects.toThrow();
    expect(await store(host).list()).toEqual([]);
  });

  it("accepts only absolute target folders and replaces a target of the same folder", async () => {
    const { practice } = await open();
    const cases: [dir: string, accepted: boolean, label: string][] = [
      ["E:", false, ""],
      ["zalohy/usb", false, ""],
      ["", false, ""],
      ["  /media/jana/USB  ", true, "USB disk"],
      ["E:\\", true, "USB disk"],
      ["\\\\nas\\zalohy", true, "NAS"],
    ];
    for (const [dir, accepted, label] of cases) {
      const adding = addTarget(practice, dir, "");
      if (!accepted) {
        await expect(adding, dir).rejects.toBeInstanceOf(FieldError);
        continue;
      }
      expect((await adding).label, dir).toBe(label);
    }
    await addTarget(practice, "/media/jana/USB", "Modrý USB");
    expect((await readTargets(practice.db)).map((target) => [target.dir, target.label])).toEqual([
      ["/media/jana/USB", "Modrý USB"],
      ["E:\\", "USB disk"],
      ["\\\\nas\\zalohy", "NAS"],
    ]);
  });

  it("copies to every connected target, keeps the failure of a missing one, and completes an owed discard on the next connection", async () => {
    const { host, practice, clock } = await open();
    const backups = store(host);
    const usb = path.join(host.host.folders.home, "usb");
    const nas = path.join(host.host.folders.home, "nas");
    await mkdir(usb);
    await mkdir(nas);
    const absent = path.join(host.host.folders.home, "odpojeny");
    const first = await writeBackup(practice, backups);
    await backups.mirrorWrite(usb, first.name, first.contents);
    await writeTargets(practice.db, [
      { dir: usb, label: "USB disk", last_ok: "", last_error: "", discard_before: "talvoris-zaloha-2026-12-13-1000.talvoris" },
      { dir: absent, label: "Odpojený", last_ok: "", last_error: "", discard_before: "talvoris-zaloha-2026-12-13-1000.talvoris", discard_reason: "key" },
      { dir: nas, label: "NAS", last_ok: "", last_error: "" },
    ]);

    clock.advanceMinutes(30);
    const second = await writeBackup(practice, backups);
    const report = await copyToTargets(practice, backups, second.name, second.contents);

    expect(report.copied.map((target) => target.label)).toEqual(["USB disk", "NAS"]);
    expect(report.failed.map((target) => target.label)).toEqual(["Odpojený"]);
    expect(report.completed).toEqual([{ label: "USB disk", count: 1, reason: "client" }]);
    const targets = await readTargets(practice.db);
    expect(targets[0]).toEqual({ dir: usb, label: "USB disk", last_ok: clock.now().toISOString(), last_error: "" });
    expect(targets[1]).toMatchObject({ discard_before: "talvoris-zaloha-2026-12-13-1000.talvoris", discard_reason: "key", last_ok: "" });
    expect(targets[1]!.last_error).toContain("Priečinok nie je dostupný");
    expect((await backups.mirrorList(usb)).map((entry) => entry.name)).toEqual([second.name]);
    expect((await backups.mirrorList(nas)).map((entry) => entry.name)).toEqual([second.name]);
    expect(await journal(practice, "backup.discard")).toEqual(["USB disk: 1 starších záloh po zmazaní klienta (dokončené pri pripojení)"]);

    // Copying the same archive again leaves one archive there.
    await copyToTargets(practice, backups, second.name, second.contents);
    const mirrored = await readdir(path.join(usb, "Talvoris zálohy"));
    expect(mirrored.filter((name) => name.endsWith(".talvoris"))).toEqual([second.name]);
  });

  it("records own backups only with the confirmed text, and its SHA-256 as independent code computes it", async () => {
    const { practice } = await open();
    await expect(chooseMode(practice, "B", false)).rejects.toThrow("Potvrďte text o rizikách a zodpovednosti.");
    expect((await readMode(practice.db)).mode).toBeNull();

    await chooseMode(practice, "B", true);
    const own = await readMode(practice.db);
    expect(own).toMatchObject({ mode: "B", text_version: 1, text_hash: OWN_TEXT_SHA256, chosen_at: practice.clock.now().toISOString() });
    expect(own.last_reminded).toBe(own.chosen_at);
    await chooseMode(practice, "A", false);
    expect(await readMode(practice.db)).toMatchObject({ mode: "A", text_version: 0, text_hash: "" });
    expect(await journal(practice, "backup.mode")).toEqual([
      `vlastná · text o rizikách v1 · ${OWN_TEXT_SHA256.slice(0, 16)}`,
      "profesionálna (synchronizácia a úložisko Talvoris)",
    ]);
  });

  it("reminds of own backups once every 90 days", async () => {
    const { practice, clock } = await open();
    await chooseMode(practice, "B", true);
    clock.advanceMinutes(89 * 24 * 60);
    expect(await ownBackupsReminder(practice)).toBeNull();
    clock.advanceMinutes(24 * 60);
    expect(await ownBackupsReminder(practice)).toBe(backupModeTexts.reminder);
    expect(await ownBackupsReminder(practice)).toBeNull();
    expect((await readMode(practice.db)).last_reminded).toBe(clock.now().toISOString());
  });

  it("seals the handover package under a new 12-word code that opens it alone", async () => {
    const { host, practice } = await open();
    const made = await handoverPackage(practice);
    expect(made.name).toBe("talvoris-odovzdanie-2026-12-13-0930.talvoris");
    expect(made.code).toHaveLength(16);
    const vaultSecret = await store(host).recoverySecret();
    await expect(openArchive(made.contents, vaultSecret)).rejects.toThrow("Obnovovací kľúč nepatrí k tejto zálohe");
    vaultSecret.fill(0);
    const opened = await openArchive(made.contents, made.code);
    expect((opened.payload as { handover: unknown }).handover).toEqual({ by: "", at: "2026-12-13T09:30", clients: 0, notes: 0, groups: 0, requests: 0 });
    expect(await journal(practice, "handover.create")).toEqual(["0 klientov, 0 záznamov"]);
    expect((await practice.settings()).handover_at).toBe("2026-12-13T09:30");
    made.code.fill(0);
  });

  it("reads a damaged record as absent", async () => {
    const { practice } = await open();
    await practice.db.run("INSERT INTO settings (key, value) VALUES ('backup_targets', '{nie je json'), ('backup_mode', '[1]')", []);
    expect(await readTargets(practice.db)).toEqual([]);
    expect((await readMode(practice.db)).mode).toBeNull();
  });
});
