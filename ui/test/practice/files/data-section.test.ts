// Attachments in the practice data document, against the real core: a
// picture travels through backup chunks (restored from another computer's
// backup folder) and embedded as Base64; recordings stay out; a file whose
// note did not come along comes back without its note link.
import { createHash } from "node:crypto";
import { rm } from "node:fs/promises";
import path from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { bytesToBase64 } from "../../../src/core/base64";
import { coreDatabase, coreVault } from "../../../src/practice/core-ports";
import { exportAll, importAll } from "../../../src/practice/data-document/document";
import type { DataDocument, DataSection } from "../../../src/practice/data-document/section";
import { attachmentsSection, type AttachmentEntry } from "../../../src/practice/files/data-section";
import { coreFileStore, type FileStore } from "../../../src/practice/files/file-store";
import { Practice } from "../../../src/practice/practice";
import { hostMissing, startHost, type Host } from "../../host";
import { addClient, PASSWORD, SettableClock } from "../practice-host";

const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));
const CLIENT = "01JF00000000000000000000JA";
const KEPT_NOTE = "01JF00000000000000000000N1";
const LOST_NOTE = "01JF00000000000000000000N2";
const SECRET = new Uint8Array(16).fill(9);

// A picture with bytes that do not repeat, a little over one 4 MiB piece.
const PICTURE = new Uint8Array(4 * 1024 * 1024 + 3000).map((_, i) => (i * 2654435761) >>> 24);
const SCAN = new TextEncoder().encode("%PDF-1.4 žiadosť o správu");
const FORM = new TextEncoder().encode("formulár knižnice");

/** What the other sections bring in a full document: here only the client and the note that was kept. */
const clientAndKeptNote: DataSection = {
  name: "client and note",
  async exportData() {
    return {};
  },
  async importData({ practice, tx }) {
    await tx.run(
      "INSERT INTO clients (id, first_name, last_name, created_at, key_wrapped) VALUES (?, 'Jana', 'Nová', ?, ?)",
      [CLIENT, practice.stamp(), await practice.vault.newClientKey(CLIENT)],
    );
    await tx.run("INSERT INTO notes (id, client_id, kind, date, sealed, created_at, updated_at) VALUES (?, ?, 'note', '2026-12-13', '', ?, ?)", [
      KEPT_NOTE,
      CLIENT,
      practice.stamp(),
      practice.stamp(),
    ]);
  },
};
const SECTIONS = [clientAndKeptNote, attachmentsSection];
// Large contents compare quickly as digests.
const digest = (bytes: Uint8Array) => createHash("sha256").update(bytes).digest("hex");
// Several practices and a picture of over 4 MiB through the host and back.
const SLOW = 60_000;

describe.skipIf(hostMissing)("attachments in the data document", () => {
  const hosts: Host[] = [];
  afterEach(async () => {
    await Promise.all(hosts.splice(0).map((host) => host.close()));
  });

  async function practiceOn(secret: Uint8Array): Promise<{ host: Host; practice: Practice; store: FileStore }> {
    const host = await startHost({ args: ["--test-credential-store=memory", "--test-kdf=cheap"] });
    hosts.push(host);
    await host.invoke("vault_create", { password: PASSWORD, secret: bytesToBase64(secret) });
    const call = (name: string, args: Record<string, unknown>) => host.invoke(name, args);
    const store = coreFileStore(call);
    return { host, store, practice: await Practice.open(coreDatabase(call), coreVault(call), clock, store) };
  }

  async function keep(practice: Practice, store: FileStore, file: { id: string; client: string | null; note: string | null; kind: string; bytes: Uint8Array; name: string; mime: string }) {
    const owner = file.client ?? "practice";
    if (file.client === null) await practice.sealed.ownerKey(practice.db, { table: "practice", id: "practice" });
    const stored = await store.importBytes(owner, file.id, file.name, file.mime, bytesToBase64(file.bytes));
    const meta = await practice.sealed.seal(
      practice.db,
      file.client === null ? { table: "practice", id: "practice" } : { table: "clients", id: file.client },
      "attachment",
      `${file.id}-m`,
      JSON.stringify({ name: file.name, mime: file.mime }),
    );
    await practice.db.run(
      "INSERT INTO files (id, owner, client_id, note_id, kind, size, chunks, fingerprint, meta_sealed, consent_on, delete_after, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '2026-12-01', '2027-01-01', ?)",
      [file.id, file.client === null ? "library" : "client", file.client, file.note, file.kind, stored.size, JSON.stringify(stored.chunks), stored.fingerprint, meta, `2026-12-13T09:0${file.id.at(-1)}`],
    );
  }

  /** A practice with a picture on the kept note, a scan on a note the document will not bring, a recording and a library form. */
  async function source() {
    const made = await practiceOn(SECRET);
    const { practice, store } = made;
    await addClient(practice, CLIENT);
    for (const note of [KEPT_NOTE, LOST_NOTE]) {
      await practice.db.run("INSERT INTO notes (id, client_id, kind, date, sealed, created_at, updated_at) VALUES (?, ?, 'note', '2026-12-13', '', ?, ?)", [
        note,
        CLIENT,
        practice.stamp(),
        practice.stamp(),
      ]);
    }
    await keep(practice, store, { id: "01JF000000000000000000FIL1", client: CLIENT, note: KEPT_NOTE, kind: "photo", bytes: PICTURE, name: "kresba.png", mime: "image/png" });
    await keep(practice, store, { id: "01JF000000000000000000FIL2", client: CLIENT, note: LOST_NOTE, kind: "file", bytes: SCAN, name: "žiadosť.pdf", mime: "application/pdf" });
    await keep(practice, store, { id: "01JF000000000000000000FIL3", client: CLIENT, note: null, kind: "recording", bytes: SCAN, name: "sedenie.webm", mime: "audio/webm" });
    await keep(practice, store, { id: "01JF000000000000000000FIL4", client: null, note: null, kind: "template", bytes: FORM, name: "formulár.docx", mime: "" });
    return made;
  }

  async function restoredInto(document: DataDocument, chunkFolder: string | null, secret = SECRET) {
    const target = await practiceOn(secret);
    await importAll(target.practice, document, { chunkFolder }, SECTIONS);
    const rows = await target.practice.db.all<{ id: string; client_id: string | null; note_id: string | null; kind: string; consent_on: string | null; delete_after: string | null; created_at: string }>(
      "SELECT id, client_id, note_id, kind, consent_on, delete_after, created_at FROM files ORDER BY id",
      [],
    );
    const contents = await Promise.all(rows.map(async (row) => digest(Buffer.from(await target.store.readBase64(row.id), "base64"))));
    return { ...target, rows, contents };
  }

  function backupFolder(host: Host): string {
    return path.join(host.folders.home, "Documents", "Talvoris zálohy");
  }

  const entriesOf = (document: DataDocument) => (document["care"] as { attachments: AttachmentEntry[] }).attachments;

  it("carries files through backup chunks from another computer's folder, never a recording", async () => {
    const { host, practice } = await source();
    const document = await exportAll(practice, { fileChunks: true }, SECTIONS);
    const entries = entriesOf(document);
    expect(entries.map((entry) => [entry.name, entry.kind, entry.chunks?.length, entry.data])).toEqual([
      ["kresba.png", "photo", 2, undefined],
      ["žiadosť.pdf", "file", 1, undefined],
      ["formulár.docx", "template", 1, undefined],
    ]);
    expect(entries[0]).toMatchObject({ id: "01JF000000000000000000FIL1", client_id: CLIENT, note_id: KEPT_NOTE, size: PICTURE.length, mime: "image/png" });
    expect(document["care"]).not.toHaveProperty("skipped");

    const restored = await restoredInto(document, backupFolder(host));
    expect(restored.rows).toEqual([
      { id: "01JF000000000000000000FIL1", client_id: CLIENT, note_id: KEPT_NOTE, kind: "photo", consent_on: null, delete_after: null, created_at: "2026-12-13T09:01" },
      { id: "01JF000000000000000000FIL2", client_id: CLIENT, note_id: null, kind: "file", consent_on: null, delete_after: null, created_at: "2026-12-13T09:02" },
      { id: "01JF000000000000000000FIL4", client_id: null, note_id: null, kind: "template", consent_on: null, delete_after: null, created_at: "2026-12-13T09:04" },
    ]);
    expect(restored.contents).toEqual([digest(PICTURE), digest(SCAN), digest(FORM)]);
    const again = await exportAll(restored.practice, { fileChunks: false }, SECTIONS);
    expect(entriesOf(again).map((entry) => [entry.name, entry.mime])).toEqual([
      ["kresba.png", "image/png"],
      ["žiadosť.pdf", "application/pdf"],
      ["formulár.docx", ""],
    ]);
  }, SLOW);

  it("carries files embedded as Base64 into a practice with other recovery words", async () => {
    const { practice } = await source();
    const document = await exportAll(practice, { fileChunks: false }, SECTIONS);
    expect(entriesOf(document).map((entry) => [entry.name, entry.chunks, entry.data?.length])).toEqual([
      ["kresba.png", undefined, bytesToBase64(PICTURE).length],
      ["žiadosť.pdf", undefined, bytesToBase64(SCAN).length],
      ["formulár.docx", undefined, bytesToBase64(FORM).length],
    ]);
    const restored = await restoredInto(document, null, new Uint8Array(16).fill(3));
    expect(restored.rows.map((row) => [row.id, row.note_id])).toEqual([
      ["01JF000000000000000000FIL1", KEPT_NOTE],
      ["01JF000000000000000000FIL2", null],
      ["01JF000000000000000000FIL4", null],
    ]);
    expect(restored.contents).toEqual([digest(PICTURE), digest(SCAN), digest(FORM)]);
  }, SLOW);

  it("restores nothing when a chunk is missing, and says to bring the chunk folder", async () => {
    const { host, practice } = await source();
    const document = await exportAll(practice, { fileChunks: true }, SECTIONS);
    const [, second] = entriesOf(document)[0]!.chunks!;
    await rm(path.join(backupFolder(host), "kusky", `${second}.ksb`));
    const target = await practiceOn(SECRET);
    await expect(importAll(target.practice, document, { chunkFolder: backupFolder(host) }, SECTIONS)).rejects.toMatchObject({
      code: "other",
      message: "Chyba súboru: Kúsok zálohy chýba – obnovte zálohu spolu s priečinkom „kusky“.",
    });
    expect(await target.practice.db.all("SELECT id FROM files UNION ALL SELECT id FROM clients", [])).toEqual([]);
  }, SLOW);
});
