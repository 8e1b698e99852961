// One practice with a client, a note and a picture, backed up as the daily
// backup writes it and restored with the recovery secret alone into a fresh
// practice on another data folder: the picture comes back byte for byte
// from the backup chunks, on the note it belonged to, and the note reads as
// it was written.
import { createHash } from "node:crypto";
import { afterEach, describe, expect, it } from "vitest";
import { base64ToBytes, bytesToBase64 } from "../../../src/core/base64";
import { coreBackupStore } from "../../../src/practice/backup/backup-store";
import { writeBackup } from "../../../src/practice/backup/backup-writer";
import { openBackup } from "../../../src/practice/backup/restore";
import { coreDatabase, coreVault } from "../../../src/practice/core-ports";
import { importAll } from "../../../src/practice/data-document/document";
import { Attachments } from "../../../src/practice/files/attachments";
import { coreFileStore } from "../../../src/practice/files/file-store";
import { Practice } from "../../../src/practice/practice";
import { hostMissing, startHost, type Host } from "../../host";
import { PASSWORD, SettableClock } from "../practice-host";

const NOTE_TEXT = "Kreslila rodinu – seba uprostred, „veľkú“ mamu a psa. Dohodli sme ďalšie stretnutie.";
// Large contents compare quickly as digests.
const digest = (bytes: Uint8Array) => createHash("sha256").update(bytes).digest("hex");
// A picture over one 4 MiB piece, with bytes that do not repeat.
const PICTURE = new Uint8Array(4 * 1024 * 1024 + 777).map((_, i) => (i * 2654435761) >>> 24);

describe.skipIf(hostMissing)("a backup with a picture, restored on another computer", () => {
  const hosts: Host[] = [];
  afterEach(async () => {
    await Promise.all(hosts.splice(0).map((host) => host.close()));
  });

  async function practiceOn(secret: Uint8Array | null) {
    const host = await startHost({ args: ["--test-credential-store=memory", "--test-kdf=cheap"] });
    hosts.push(host);
    const words = secret ?? crypto.getRandomValues(new Uint8Array(16));
    await host.invoke("vault_create", { password: PASSWORD, secret: bytesToBase64(words) });
    const call = (name: string, args: Record<string, unknown>) => host.invoke(name, args);
    const files = coreFileStore(call);
    const practice = await Practice.open(coreDatabase(call), coreVault(call), new SettableClock(new Date(2026, 11, 13, 9, 30)), files);
    return { host, practice, files, backups: coreBackupStore(call) };
  }

  it("brings back the picture's bytes and the note", async () => {
    const source = await practiceOn(null);
    const client = await source.practice.clients.create({ first_name: "Ema", last_name: "Malá" });
    const noteId = await source.practice.notes.save({ client_id: client.id, kind: "note", date: "2026-12-13", text: NOTE_TEXT, finished: false });
    const picture = await new Attachments(source.practice, source.files).addBytes(client.id, {
      name: "kresba rodiny.png",
      mime: "image/png",
      base64: bytesToBase64(PICTURE),
      noteId,
    });
    const written = await writeBackup(source.practice, source.backups);

    // The other computer has the archive, the chunk folder beside it and the recovery words; nothing else.
    const secret = await source.backups.recoverySecret();
    const opened = await openBackup(await source.backups.read(written.name), secret);
    expect(opened.chunks.length).toBe(2);
    const target = await practiceOn(secret);
    secret.fill(0);
    await importAll(target.practice, opened.document, { chunkFolder: await source.backups.folder() });

    const restored = new Attachments(target.practice, target.files);
    const [back] = await restored.list(client.id);
    expect(back).toMatchObject({ id: picture.id, note_id: noteId, kind: "photo", name: "kresba rodiny.png", mime: "image/png", size: PICTURE.length });
    expect(digest(base64ToBytes(await restored.read(picture.id)))).toBe(digest(PICTURE));
    expect((await target.practice.notes.read(noteId))?.text).toBe(NOTE_TEXT);
  }, 60_000);
});
