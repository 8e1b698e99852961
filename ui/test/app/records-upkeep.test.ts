// The official records' work at the controller: an erasure followed by the
// discard of older backups, and the reminders of the background cycle.
import { describe, expect, it } from "vitest";
import type { RestoreTester } from "../../src/app/backup-routine";
import { eraseClient } from "../../src/app/client-erasure";
import { remindDuties, remindRetention } from "../../src/app/records-reminders";
import type { UpkeepSite } from "../../src/app/upkeep";
import { hostMissing } from "../host";
import { controllerRigs, setUp, type ControllerRig } from "./controller-host";

const names = async (rig: ControllerRig) => (await rig.controller.backupStore!.list()).map((entry) => entry.name);
const shownText = (rig: ControllerRig) => {
  const dialog = rig.controller.dialogs.current;
  return dialog !== null && "text" in dialog ? dialog.text : "";
};

describe.skipIf(hostMissing)("erasing a client", () => {
  const rig = controllerRigs();
  let passes = true;
  const tester: RestoreTester = async (practice) => {
    const [newest] = (await rigged!.controller.backupStore!.list()).map((entry) => entry.name);
    return { at: practice.clock.now().toISOString(), ok: passes, backup: newest ?? "", createdAt: "", clients: 0, notes: 0, appointments: 0, invoices: 0, message: passes ? "v poriadku" : "chýba kúsok", fails: passes ? 0 : 1 };
  };
  let rigged: ControllerRig | null = null;

  async function withClient(): Promise<{ r: ControllerRig; id: string }> {
    const r = await rig({ realBackup: true, restoreTest: tester });
    rigged = r;
    await setUp(r.controller);
    const practice = r.controller.requirePractice();
    const client = await practice.clients.create({ first_name: "Jana", last_name: "Nová" });
    await practice.clients.touchContact(client.id, "2010-05-04");
    r.clock.advanceMinutes(10);
    await r.controller.dailyBackup(true);
    expect(await names(r)).toHaveLength(2);
    r.clock.advanceMinutes(10);
    return { r, id: client.id };
  }

  const answered = async (r: ControllerRig, work: Promise<boolean>, answer: boolean) => {
    await expect.poll(() => r.controller.dialogs.current?.kind).toBe("ask");
    expect(r.controller.dialogs.current).toMatchObject({ danger: true });
    expect(shownText(r)).toContain("Program potom vytvorí novú zálohu a staršie zálohy v priečinku záloh, na USB/NAS a v úložisku Talvoris zmaže");
    r.controller.dialogs.answer(answer);
    return work;
  };

  it("after the period ended erases the client and leaves only a new, tested backup", async () => {
    passes = true;
    const { r, id } = await withClient();
    expect(await answered(r, eraseClient(r.controller, id), true)).toBe(true);
    expect(await r.controller.requirePractice().clients.client(id)).toBeNull();
    expect(await names(r)).toEqual(["talvoris-zaloha-2026-12-13-0920.talvoris"]);
    expect(r.controller.notices.list.map((notice) => notice.text)).toContain("Vytvorila sa nová záloha a 2 starších sa zmazalo.");
  });

  it("keeps every backup when the user steps back, or when the new backup fails its test", async () => {
    passes = true;
    const { r, id } = await withClient();
    expect(await answered(r, eraseClient(r.controller, id), false)).toBe(false);
    expect(await r.controller.requirePractice().clients.client(id)).not.toBeNull();

    passes = false;
    expect(await answered(r, eraseClient(r.controller, id), true)).toBe(true);
    const errors = r.controller.notices.list.filter((notice) => notice.level === "error").map((notice) => notice.text);
    expect(errors.join("\n")).toContain("novú zálohu sa nepodarilo overiť – staršie zálohy ostali. chýba kúsok");
    expect(await names(r)).toHaveLength(3);
  });

  it("refuses while the period runs, changing nothing", async () => {
    passes = true;
    const { r, id } = await withClient();
    await r.controller.requirePractice().clients.touchContact(id, "2026-12-01");
    await expect(answered(r, eraseClient(r.controller, id), true)).rejects.toThrow("Dokumentáciu treba uchovávať do 1. 12. 2036 – výmaz až potom.");
    expect(await names(r)).toHaveLength(2);
  });
});

describe.skipIf(hostMissing)("records reminders of the background cycle", () => {
  const rig = controllerRigs();

  it("tells the duties and reports once a day", async () => {
    const r = await rig();
    await setUp(r.controller);
    const practice = r.controller.requirePractice();
    // The unlock already looked today; there was nothing to tell yet.
    expect(practice.current.duties_notified).toBe("2026-12-13");
    await practice.saveSettings({ insurance_until: "2026-12-21", ico: "12345678" });
    const told: string[] = [];
    const site: UpkeepSite = { notify: (text) => told.push(text), uncounted: (write) => write() };
    await remindDuties(practice, site);
    expect(told).toEqual([]);

    r.clock.advanceMinutes(24 * 60);
    await remindDuties(practice, site);
    await remindDuties(practice, site);
    expect(told).toEqual([
      "Poistenie zodpovednosti končí 21. 12. 2026 (o 7 dní).",
      "Pripravte sa na príjem elektronických faktúr – 31. 12. 2026 (o 17 dní).",
    ]);
    r.clock.advanceMinutes(24 * 60);
    await practice.saveSettings({ duties_remind: false });
    await remindDuties(practice, site);
    expect(told.slice(2)).toEqual(["Pripravte sa na príjem elektronických faktúr – 31. 12. 2026 (o 16 dní)."]);
  });

  it("tells each stage of a restricted client's period once, without the name", async () => {
    const r = await rig();
    await setUp(r.controller);
    const practice = r.controller.requirePractice();
    const client = await practice.clients.create({ first_name: "Jana", last_name: "Nová" });
    await practice.clients.touchContact(client.id, "2017-01-20");
    await practice.privacy.requestErasure(client.id, null);
    const told: string[] = [];
    const site: UpkeepSite = { notify: (text) => told.push(text), uncounted: (write) => write() };
    await remindRetention(practice, site);
    await remindRetention(practice, site);
    r.clock.advanceMinutes(60 * 24 * 40);
    await remindRetention(practice, site);
    expect(told).toEqual([
      "Obmedzené spracúvanie: pri 1 klientovi končí lehota uchovávania do 90 dní (Záznamy a povinnosti › Lehoty uchovávania).",
      "Obmedzené spracúvanie: pri 1 klientovi skončila lehota uchovávania – dokumentáciu teraz zlikvidujte (Záznamy a povinnosti › Lehoty uchovávania).",
    ]);
  });
});
