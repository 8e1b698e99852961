// The backup warnings from the stored records: which appear when, and the
// drives and cloud folders they are judged by.
import { describe, expect, it } from "vitest";
import { NO_MODE, type BackupMode, type RestoreCheck } from "../../../src/practice/backup/backup-records";
import { backupWarnings, driveOf, inCloudFolder, isDiskFull, type BackupFacts } from "../../../src/practice/backup/backup-warnings";

const NOW = new Date("2026-12-13T09:00:00Z");
const daysAgo = (days: number) => new Date(NOW.getTime() - days * 86_400_000).toISOString();

function facts(mode: Partial<BackupMode>, more: Partial<BackupFacts> = {}): BackupFacts {
  return {
    now: NOW,
    mode: { ...NO_MODE, ...mode },
    backupExists: true,
    backupFolder: "/home/jana/Documents/Talvoris zálohy",
    dataFolder: "/home/jana/.local/share/eu.talvoris.app",
    targets: [],
    restoreCheck: null,
    ...more,
  };
}

const check = (ok: boolean, fails: number, backup = "talvoris-zaloha-2026-12-12-1000.talvoris"): RestoreCheck => ({
  at: daysAgo(1),
  ok,
  backup,
  createdAt: "2026-12-12T10:00",
  clients: 0,
  notes: 0,
  appointments: 0,
  invoices: 0,
  message: ok ? "Záloha sa dá obnoviť – všetky údaje sa zhodujú." : "Obnova zálohy zlyhala: x",
  fails,
});

describe("backup warnings", () => {
  it.each([
    ["C:\\Users\\jana\\Documents", "C:"],
    ["e:/zalohy", "E:"],
    ["\\\\NAS\\zalohy", "\\\\nas"],
    ["/media/jana/USB/zalohy", "/media/jana/USB"],
    ["/run/media/jana/Disk/x", "/run/media/jana/Disk"],
    ["/mnt/zalohy/x", "/mnt/zalohy"],
    ["/Volumes/Kingston/x", "/Volumes/Kingston"],
    ["/home/jana/Documents", "/"],
  ])("takes the drive of %s as %s", (path, drive) => {
    expect(driveOf(path)).toBe(drive);
  });

  it("knows cloud folders and full disks by their names", () => {
    expect(["/home/jana/Dropbox/x", "C:\\Users\\j\\OneDrive - Firma", "/home/j/Google Drive", "/x/iCloud Drive"].every(inCloudFolder)).toBe(true);
    expect(inCloudFolder("/media/jana/USB")).toBe(false);
    expect(["SQLITE_FULL: database or disk is full", "No space left on device (os error 28)", "ENOSPC"].every(isDiskFull)).toBe(true);
    expect(isDiskFull("Priečinok nie je dostupný")).toBe(false);
  });

  it.each([
    ["no mode chosen", {}, {}, []],
    ["own backups chosen 29 days ago", { mode: "B", chosen_at: daysAgo(29), offdisk_at: daysAgo(1) }, {}, []],
    ["own backups, no copy away for 30 days", { mode: "B", chosen_at: daysAgo(40), offsite_at: daysAgo(30), offdisk_at: daysAgo(1) }, {}, ["offsite"]],
    ["own backups, never copied away", { mode: "B", chosen_at: daysAgo(31), offdisk_at: daysAgo(1) }, {}, ["offsite"]],
    ["own backups only on this disk", { mode: "B", chosen_at: daysAgo(1) }, {}, ["place"]],
    ["the card hidden", { mode: "B", chosen_at: daysAgo(1), place_hidden_until: daysAgo(-5) }, {}, []],
    ["no backup yet", { mode: "B", chosen_at: daysAgo(1) }, { backupExists: false }, []],
    ["backups in a cloud folder", { mode: "B", chosen_at: daysAgo(1) }, { backupFolder: "/home/jana/Dropbox/zalohy" }, []],
    [
      "a recent copy on a USB disk",
      { mode: "B", chosen_at: daysAgo(1) },
      { targets: [{ dir: "/media/jana/USB", label: "USB disk", last_ok: daysAgo(3), last_error: "" }] },
      [],
    ],
    [
      "an old copy on a USB disk",
      { mode: "B", chosen_at: daysAgo(1) },
      { targets: [{ dir: "/media/jana/USB", label: "USB disk", last_ok: daysAgo(31), last_error: "" }] },
      ["place"],
    ],
    ["the online service chosen a week ago", { mode: "A", chosen_at: daysAgo(7) }, {}, ["online"]],
    ["a failed restore test", {}, { restoreCheck: check(false, 1) }, ["restore"]],
    ["a failed test without any backup", {}, { restoreCheck: check(false, 1, "") }, []],
    ["a successful restore test", {}, { restoreCheck: check(true, 0) }, []],
  ] as const)("%s", (_name, mode, more, expected) => {
    expect(backupWarnings(facts(mode as Partial<BackupMode>, more as Partial<BackupFacts>)).map((warning) => warning.id)).toEqual(expected);
  });

  it("words the warnings as the practice reads them", () => {
    const [offsite] = backupWarnings(facts({ mode: "B", chosen_at: daysAgo(45), offsite_at: daysAgo(31), offdisk_at: daysAgo(1) }));
    expect(offsite?.text).toBe("31 dní ste neuložili kópiu zálohy mimo počítača – „Uložiť kópiu zálohy…“ v Nastaveniach › Zálohy.");
    const [never] = backupWarnings(facts({ mode: "B", chosen_at: daysAgo(33), offdisk_at: daysAgo(1) }));
    expect(never?.text).toBe("Od voľby spôsobu (33 dní) ste neuložili kópiu zálohy mimo počítača – „Uložiť kópiu zálohy…“ v Nastaveniach › Zálohy.");
    const [online] = backupWarnings(facts({ mode: "A", chosen_at: daysAgo(8) }));
    expect(online?.text).toBe("Záloha do úložiska Talvoris neprebehla ešte ani raz – skontrolujte internet a prihlásenie (Nastavenia › Zálohy).");
    const once = backupWarnings(facts({}, { restoreCheck: check(false, 1) }))[0]?.text;
    const twice = backupWarnings(facts({}, { restoreCheck: check(false, 2) }))[0]?.text;
    expect(once).toMatch(/^Poslednú zálohu sa nepodarilo skúšobne obnoviť/u);
    expect(twice).toMatch(/^Zálohu sa opakovane nepodarilo obnoviť/u);
  });
});
