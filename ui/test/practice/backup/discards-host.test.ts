// Discarding older backups on the real core: here and on a connected
// target at once, owed by a target that is not connected, and never when
// the new backup is not in place.
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { readTargets, writeTargets } from "../../../src/practice/backup/backup-records";
import { coreBackupStore } from "../../../src/practice/backup/backup-store";
import { writeBackup } from "../../../src/practice/backup/backup-writer";
import { copyToTargets } from "../../../src/practice/backup/copy-targets";
import { discardOlder, discardTexts, olderArchives } from "../../../src/practice/backup/discards";
import { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { practiceHosts, SettableClock } from "../practice-host";

describe("discard texts", () => {
  it.each([
    [0, "Vytvorila sa nová záloha."],
    [1, "Vytvorila sa nová záloha a 1 staršia sa zmazala."],
    [5, "Vytvorila sa nová záloha a 5 starších sa zmazalo."],
  ])("after a deletion with %i discarded", (n, text) => {
    expect(discardTexts.afterDeletion(n)).toBe(text);
  });

  it("words the offer and the result after a new recovery key", () => {
    expect(discardTexts.keyOffer(1, false)).toBe("Zmazať 1 staršiu zálohu v tomto počítači? Nová záloha z dnešného dňa ostáva.");
    expect(discardTexts.keyOffer(3, true)).toBe("Zmazať 3 staršie zálohy v tomto počítači a v kópii na USB/NAS? Nová záloha z dnešného dňa ostáva.");
    expect(discardTexts.keyOffer(7, false)).toBe("Zmazať 7 starších záloh v tomto počítači? Nová záloha z dnešného dňa ostáva.");
    expect(discardTexts.keyDone(2, ["USB disk"], ["NAS"])).toBe(
      "Nový obnovovací kľúč platí. Staršie zálohy sú zmazané (2) aj v kópii na USB disk – ostáva nová z dnešného dňa." +
        " Kópia na NAS nie je pripojená – staršie zálohy sa v nej zmažú pri najbližšom pripojení. Kópie uložené ručne inde program nezmaže.",
    );
  });
});

describe.skipIf(hostMissing)("discarding older backups on the real core", () => {
  const start = practiceHosts();

  it("discards older backups here and on a connected target, and leaves the discard owed by one that is not connected", async () => {
    const host = await start();
    const clock = new SettableClock(new Date(2026, 11, 13, 9, 0));
    const practice = await Practice.open(host.db, host.vault, clock);
    const store = coreBackupStore((name, args) => host.host.invoke(name, args));
    const usb = path.join(host.host.folders.home, "usb");
    await mkdir(usb);
    const absent = path.join(host.host.folders.home, "nas-odpojeny");
    await writeTargets(practice.db, [
      { dir: usb, label: "USB disk", last_ok: "", last_error: "" },
      { dir: absent, label: "NAS", last_ok: "", last_error: "" },
    ]);
    for (let i = 0; i < 3; i += 1) {
      const written = await writeBackup(practice, store);
      await copyToTargets(practice, store, written.name, written.contents);
      clock.advanceMinutes(60);
    }
    const newest = await writeBackup(practice, store);
    expect(await olderArchives(store, newest.name)).toHaveLength(3);

    const result = await discardOlder(practice, store, newest.name, newest.contents, "key");
    expect(result).toEqual({ here: 3, copied: ["USB disk"], away: ["NAS"] });
    expect((await store.list()).map((entry) => entry.name)).toEqual([newest.name]);
    expect((await store.mirrorList(usb)).map((entry) => entry.name)).toEqual([newest.name]);
    const [, nas] = await readTargets(practice.db);
    expect(nas).toMatchObject({ discard_before: newest.name, discard_reason: "key" });
    const logged = await practice.db.all<{ detail: string }>("SELECT detail FROM journal WHERE action = 'backup.discard' ORDER BY id");
    expect(logged.map((row) => row.detail)).toEqual([
      "staršie zálohy zmazané po novom obnovovacom kľúči (3)",
      "USB disk: staršie zálohy zmazané po novom obnovovacom kľúči (3)",
      "NAS: nie je pripojené – staršie zálohy po novom obnovovacom kľúči sa zmažú pri najbližšom pripojení",
    ]);

    // The disk comes back: the next backup completes the discard there.
    await mkdir(absent);
    clock.advanceMinutes(60);
    const next = await writeBackup(practice, store);
    const report = await copyToTargets(practice, store, next.name, next.contents);
    expect(report.completed).toEqual([{ label: "NAS", count: 0, reason: "key" }]);
    expect((await readTargets(practice.db)).every((target) => target.discard_before === undefined)).toBe(true);
  });

  it("discards nothing when the new backup is not listed", async () => {
    const host = await start();
    const practice = await Practice.open(host.db, host.vault, new SettableClock(new Date(2026, 11, 13, 9, 0)));
    const store = coreBackupStore((name, args) => host.host.invoke(name, args));
    const written = await writeBackup(practice, store);
    await expect(discardOlder(practice, store, "talvoris-zaloha-2026-12-14-0900.talvoris", written.contents, "client")).rejects.toThrow(
      discardTexts.newMissing,
    );
    expect((await store.list()).map((entry) => entry.name)).toEqual([written.name]);
  });
});
