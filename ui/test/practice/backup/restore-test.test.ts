// The restore test against the real core: the newest archive of the backup
// folder, its chunks, an import into the scratch database under a vault of
// this process only, and the outcome kept and journalled.
import { readFile, rm, writeFile, mkdir } from "node:fs/promises";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { base64ToBytes } from "../../../src/core/base64";
import { sealArchive } from "../../../src/practice/backup/archive";
import { readRestoreCheck } from "../../../src/practice/backup/backup-records";
import { restoreTestTexts, testRestore } from "../../../src/practice/backup/restore-test";
import { exportAll } from "../../../src/practice/data-document/document";
import type { DataDocument } from "../../../src/practice/data-document/section";
import { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { practiceHosts } from "../practice-host";
import { filledPractice, fixtureClock } from "../data-document/practice-fixture";

const BACKUP_FOLDER = ["Documents", "Talvoris zálohy"];

const encoder = new TextEncoder();

/** A backup chunk as the core writes one: "KSB1", nonce, AES-GCM of the piece; named by its HMAC. */
async function sealChunk(secret: Uint8Array<ArrayBuffer>, piece: Uint8Array<ArrayBuffer>): Promise<{ name: string; blob: Uint8Array }> {
  const input = await crypto.subtle.importKey("raw", secret, "HKDF", false, ["deriveKey"]);
  const info = (purpose: string) => encoder.encode(`talvoris backup chunks v1${secret.length === 16 ? " k128" : ""}|${purpose}`);
  const params = (purpose: string): HkdfParams => ({ name: "HKDF", hash: "SHA-256", salt: new Uint8Array(0), info: info(purpose) });
  const encryption = await crypto.subtle.deriveKey(params("enc"), input, { name: "AES-GCM", length: 256 }, false, ["encrypt"]);
  const naming = await crypto.subtle.deriveKey(params("name"), input, { name: "HMAC", hash: "SHA-256", length: 256 }, false, ["sign"]);
  const name = Array.from(new Uint8Array(await crypto.subtle.sign("HMAC", naming, piece)), (b) => b.toString(16).padStart(2, "0")).join("");
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const sealed = new Uint8Array(await crypto.subtle.encrypt({ name: "AES-GCM", iv, additionalData: encoder.encode(`KSB1|talvoris|${name}`) }, encryption, piece));
  const blob = new Uint8Array(16 + sealed.length);
  blob.set(encoder.encode("KSB1"));
  blob.set(iv, 4);
  blob.set(sealed, 16);
  return { name, blob };
}

describe.skipIf(hostMissing)("the restore test", () => {
  const start = practiceHosts();

  async function withBackup(change: (document: DataDocument) => DataDocument = (document) => document, chunks: readonly string[] = []) {
    const host = await start();
    const practice = await filledPractice(host);
    const secret = base64ToBytes(await host.host.invoke<string>("vault_recovery_secret")) as Uint8Array<ArrayBuffer>;
    const document = change(await exportAll(practice, { fileChunks: false }));
    const name = "talvoris-zaloha-2026-12-14-0930.talvoris";
    await host.host.invoke("backup_write", { name, contents: await sealArchive(secret, JSON.stringify(document), document.exportedAt, chunks) });
    const call = (command: string, args: Record<string, unknown>) => host.host.invoke(command, args);
    const folder = path.join(host.host.folders.home, ...BACKUP_FOLDER);
    return { host, practice, secret, document, name, call, folder };
  }

  async function verifyEntries(practice: Practice): Promise<string[]> {
    return (await practice.db.all<{ detail: string }>("SELECT detail FROM journal WHERE action = 'backup.verify' ORDER BY id")).map((row) => row.detail);
  }

  it("restores the newest backup into the scratch database and finds every record", async () => {
    const { practice, call, name } = await withBackup();
    const check = await testRestore(practice, call);
    expect(check).toMatchObject({ ok: true, backup: name, message: restoreTestTexts.matches(null), clients: 2, notes: 4, appointments: 1, invoices: 0, fails: 0 });
    expect(check.message).toBe("Záloha sa dá obnoviť – všetky údaje sa zhodujú.");
    expect(await readRestoreCheck(practice.db)).toEqual(check);
    expect(await verifyEntries(practice)).toEqual([`${name}: v poriadku, 2 klientov, 4 záznamov`]);
    // The practice itself is untouched: the import went to the scratch database.
    expect(await practice.db.all("SELECT count(*) AS n FROM clients")).toEqual([{ n: 2 }]);
  });

  it("restores a backup whose journal was edited, and says where its chain breaks", async () => {
    const edit = (document: DataDocument) => ({
      ...document,
      journal: (document.journal as Record<string, unknown>[]).map((entry, index) => (index === 1 ? { ...entry, detail: "prepísané" } : entry)),
    });
    const { practice, call, document } = await withBackup(edit);
    const at = ((document.journal as { at: string }[])[1]!.at).replace("T", " ");
    expect(await testRestore(practice, call)).toMatchObject({
      ok: true,
      message: `Záloha sa dá obnoviť – všetky údaje sa zhodujú. Denník úkonov je porušený od záznamu z ${at} (zmenený obsah záznamu).`,
    });
  });

  it("checks the chunks of attachments, counts failures in a row, and resets them after a success", async () => {
    const host = await start();
    const practice = await filledPractice(host);
    const secret = base64ToBytes(await host.host.invoke<string>("vault_recovery_secret")) as Uint8Array<ArrayBuffer>;
    const chunk = await sealChunk(secret, encoder.encode("obrázok klientky"));
    const base = await exportAll(practice, { fileChunks: true });
    const attachment = { id: "F1", client_id: (base.clients as { id: string }[])[0]!.id, note_id: null, kind: "file", created_at: base.exportedAt, name: "kresba.png", mime: "image/png", size: 17, chunks: [chunk.name] };
    const document = { ...base, care: { ...(base.care as object), attachments: [attachment] } };
    const name = "talvoris-zaloha-2026-12-14-0930.talvoris";
    await host.host.invoke("backup_write", { name, contents: await sealArchive(secret, JSON.stringify(document), document.exportedAt, [chunk.name]) });
    const chunkFile = path.join(host.host.folders.home, ...BACKUP_FOLDER, "kusky", `${chunk.name}.ksb`);
    await mkdir(path.dirname(chunkFile), { recursive: true });
    await writeFile(chunkFile, chunk.blob);
    const call = (command: string, args: Record<string, unknown>) => host.host.invoke(command, args);

    expect(await testRestore(practice, call)).toMatchObject({
      ok: true,
      message: "Záloha sa dá obnoviť – všetky údaje sa zhodujú (prílohy: 1, všetky kúsky na mieste).",
    });

    const damaged = new Uint8Array(await readFile(chunkFile));
    damaged[20]! ^= 1;
    await writeFile(chunkFile, damaged);
    expect(await testRestore(practice, call)).toMatchObject({ ok: false, message: restoreTestTexts.chunkDamaged, fails: 1 });

    await rm(chunkFile);
    expect(await testRestore(practice, call)).toMatchObject({
      ok: false,
      message: "V priečinku záloh chýba 1 kúskov príloh – urobte novú zálohu (Zálohovať teraz).",
      fails: 2,
    });

    await writeFile(chunkFile, chunk.blob);
    expect(await testRestore(practice, call)).toMatchObject({ ok: true, fails: 0 });
    expect(await verifyEntries(practice)).toEqual([
      `${name}: v poriadku, 2 klientov, 4 záznamov`,
      `${name}: ${restoreTestTexts.chunkDamaged}`,
      `${name}: V priečinku záloh chýba 1 kúskov príloh – urobte novú zálohu (Zálohovať teraz).`,
      `${name}: v poriadku, 2 klientov, 4 záznamov`,
    ]);
  });

  it.each([
    [
      "a version whose note is not in the backup",
      (document: DataDocument) => ({ ...document, note_versions: [...(document.note_versions as object[]), { id: "N-v1", note_id: "N", client_id: "C", version: 1, date: "2026-12-01", finished: 0, saved_at: "2026-12-01T10:00", replaced_at: "2026-12-02T10:00", text: "", reason: "" }] }),
      "Obnova nie je úplná – história opráv: v zálohe 3, po obnove 2.",
    ],
    [
      "a note whose text is no text",
      (document: DataDocument) => ({ ...document, notes: (document.notes as object[]).map((note, index) => (index === 0 ? { ...note, text: 42 } : note)) }),
      "Obnova nie je úplná – zápisy s iným textom po obnove: 1.",
    ],
    [
      "a note of a client missing from the backup",
      (document: DataDocument) => ({ ...document, notes: [...(document.notes as object[]), { ...(document.notes as object[])[0]!, id: "N2", client_id: "nikto" }] }),
      "Obnova zálohy zlyhala: ",
    ],
  ])("reports %s", async (_case, change, message) => {
    const { practice, call } = await withBackup(change);
    const check = await testRestore(practice, call);
    expect(check.ok).toBe(false);
    expect(check.message.startsWith(message)).toBe(true);
  });

  it("names a backup folder without backups, an archive that is not ours and one of another recovery key", async () => {
    const host = await start();
    const practice = await Practice.open(host.db, host.vault, fixtureClock());
    const call = (command: string, args: Record<string, unknown>) => host.host.invoke(command, args);
    expect(await testRestore(practice, call)).toMatchObject({ ok: false, backup: "", message: restoreTestTexts.noBackup, fails: 1 });

    await host.host.invoke("backup_write", { name: "talvoris-zaloha-2026-12-14-0930.talvoris", contents: "nie je záloha" });
    expect(await testRestore(practice, call)).toMatchObject({ message: "Súbor v priečinku záloh nie je záloha aplikácie Talvoris.", fails: 2 });

    const other = crypto.getRandomValues(new Uint8Array(32));
    const archive = await sealArchive(other, JSON.stringify({ format: "talvoris-data", version: 1, exportedAt: "2026-12-14T09:30" }), "2026-12-14T09:30", null);
    await host.host.invoke("backup_write", { name: "talvoris-zaloha-2026-12-14-0931.talvoris", contents: archive });
    expect(await testRestore(practice, call)).toMatchObject({
      backup: "talvoris-zaloha-2026-12-14-0931.talvoris",
      message:
        "Zálohu sa nepodarilo otvoriť obnovovacím kľúčom (Obnovovací kľúč nepatrí k tejto zálohe, alebo je súbor poškodený). Urobte novú zálohu a skontrolujte obnovovací kľúč.",
      fails: 3,
    });
    expect((await verifyEntries(practice))[0]).toBe(`bez zálohy: ${restoreTestTexts.noBackup}`);
  });
});
