// Deleting a client from the card, on the real core: a client whose
// documentation must still be kept is refused before anything is asked; a
// deleted one leaves no older backup, here or on a connected copy target,
// that still opens to a document holding the client.
import { mkdir, readdir, readFile } from "node:fs/promises";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { addBackupTarget } from "../../src/app/backup-settings";
import type { RestoreTester } from "../../src/app/backup-routine";
import { deleteClient, type DeletionOutcome } from "../../src/app/client-deletion";
import type { AppController } from "../../src/app/controller.svelte";
import { bytesToBase64 } from "../../src/core/base64";
import { openArchive } from "../../src/practice/backup/archive";
import type { BackupStore } from "../../src/practice/backup/backup-store";
import { testRestore } from "../../src/practice/backup/restore-test";
import { Attachments } from "../../src/practice/files/attachments";
import { hostMissing, type Host } from "../host";
import { controllerRigs, setUp } from "./controller-host";

/**
 * Answers the confirmation with `yes` once it is shown; resolves with the
 * deletion's outcome and the backups listed when the card was told the
 * client is gone.
 */
async function deleteAnswering(controller: AppController, clientId: string, yes: boolean): Promise<DeletionOutcome & { listedWhenDeleted?: Promise<number> }> {
  let listedWhenDeleted: Promise<number> | undefined;
  const outcome = deleteClient(controller, clientId, () => (listedWhenDeleted = controller.backupStore!.list().then((list) => list.length)));
  await expect.poll(() => controller.dialogs.current).not.toBeNull();
  controller.dialogs.answer(yes);
  const result = await outcome;
  return listedWhenDeleted === undefined ? result : { ...result, listedWhenDeleted };
}

/** The client ids of every archive in the backup folder and on the copy target, opened with the recovery secret. */
async function clientsInArchives(store: BackupStore, secret: Uint8Array, mirror: string): Promise<string[][]> {
  const texts = [...(await Promise.all((await store.list()).map((entry) => store.read(entry.name))))];
  for (const name of (await readdir(mirror)).filter((entry) => entry.endsWith(".talvoris"))) texts.push(await readFile(path.join(mirror, name), "utf8"));
  const opened = await Promise.all(texts.map((text) => openArchive(text, secret)));
  return opened.map((archive) => ((archive.payload as { clients: { id: string }[] }).clients ?? []).map((client) => client.id));
}

describe.skipIf(hostMissing)("deleting a client", () => {
  const rig = controllerRigs();

  async function practiceWithBackups(restoreTest?: RestoreTester) {
    let host: Host | null = null;
    const made = await rig({ realBackup: true, restoreTest: restoreTest ?? ((practice) => testRestore(practice, (name, args) => host!.invoke(name, args))) });
    host = made.host;
    const { controller, clock } = made;
    const secret = await setUp(controller);
    const practice = controller.requirePractice();
    const leaving = await practice.clients.create({ first_name: "Odchádzajúca", last_name: "Klientka" });
    const staying = await practice.clients.create({ first_name: "Ostávajúci", last_name: "Klient" });
    await practice.notes.save({ client_id: staying.id, kind: "note", date: "2026-12-13", text: "zápis", finished: false });
    const picture = new Uint8Array(5000).map((_, i) => (i * 31) & 0xff);
    await new Attachments(practice, controller.desktop.fileStore).addBytes(leaving.id, { name: "kresba.png", mime: "image/png", base64: bytesToBase64(picture) });
    const usb = path.join(host.folders.home, "usb");
    await mkdir(usb);
    await addBackupTarget(controller, usb, "USB disk");
    for (let hour = 0; hour < 2; hour += 1) {
      clock.advanceMinutes(60);
      await controller.dailyBackup(true);
    }
    return { ...made, secret, practice, leaving, staying, mirror: path.join(usb, "Talvoris zálohy"), store: controller.backupStore! };
  }

  it("discards every older backup here and on the copy target, so none still opens to a document with the client", async () => {
    const { controller, clock, secret, store, leaving, staying, mirror } = await practiceWithBackups();
    expect((await clientsInArchives(store, secret, mirror)).every((ids) => ids.includes(leaving.id))).toBe(true);
    const older = (await store.list()).length;

    clock.advanceMinutes(60);
    const { listedWhenDeleted, ...outcome } = await deleteAnswering(controller, leaving.id, true);

    expect(outcome).toEqual({ kind: "done", text: `Vytvorila sa nová záloha a ${older} starších sa zmazalo.` });
    // The card was left before the new backup was made.
    expect(await listedWhenDeleted).toBe(older);
    const left = await clientsInArchives(store, secret, mirror);
    expect(left).toEqual([[staying.id], [staying.id]]);
    expect(await controller.requirePractice().clients.client(leaving.id)).toBeNull();
    expect(controller.notices.list.map((notice) => notice.text)).toContain(
      "Ak máte kópie zálohy uložené ručne (USB bez správy programu, vlastný cloud, kôš alebo história verzií), zmažte ich alebo ich nahraďte novou kópiou. V starých kópiách je klient stále čitateľný.",
    );
  }, 60_000);

  it("refuses a client whose documentation must be kept before asking, and a declined question deletes nothing", async () => {
    const { controller, staying, leaving, store } = await practiceWithBackups();
    const before = (await store.list()).map((entry) => entry.name);

    await expect(deleteClient(controller, staying.id)).rejects.toMatchObject({
      field: "retention",
      message: expect.stringMatching(/^Dokumentáciu treba uchovávať do /),
    });
    expect(controller.dialogs.current).toBeNull();
    expect(await deleteAnswering(controller, leaving.id, false)).toEqual({ kind: "declined" });
    expect(controller.dialogs.current).toBeNull();
    expect(await controller.requirePractice().clients.client(leaving.id)).not.toBeNull();
    expect((await store.list()).map((entry) => entry.name)).toEqual(before);
  }, 60_000);

  it("keeps every older backup and says so when the new backup fails its restore test", async () => {
    const failing: RestoreTester = async () => ({
      at: "",
      ok: false,
      backup: "",
      createdAt: "",
      clients: 0,
      notes: 0,
      appointments: 0,
      invoices: 0,
      message: "Obnova zálohy zlyhala: skúška. ",
      fails: 1,
    });
    const { controller, clock, store, leaving } = await practiceWithBackups(failing);
    const before = (await store.list()).map((entry) => entry.name);

    clock.advanceMinutes(60);
    const { listedWhenDeleted: _listed, ...outcome } = await deleteAnswering(controller, leaving.id, true);

    expect(outcome).toEqual({ kind: "kept", text: "novú zálohu sa nepodarilo overiť – staršie zálohy ostali. Obnova zálohy zlyhala: skúška." });
    const after = (await store.list()).map((entry) => entry.name);
    expect(after.slice(1)).toEqual(before);
    expect(await controller.requirePractice().clients.client(leaving.id)).toBeNull();
  }, 60_000);
});
