// Stored files in the real core: a duplicate import that leaves no chunk
// behind, the same bytes for another client, recordings with consent and
// their purge, rename and delete, the library's rules, and pictures shrunk.
import { readdir } from "node:fs/promises";
import { describe, expect, it } from "vitest";
import { base64ToBytes, bytesToBase64 } from "../../../src/core/base64";
import { Care } from "../../../src/practice/care/care";
import { coreFileStore, type FileStore } from "../../../src/practice/files/file-store";
import { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { addClient, pickedHosts, SettableClock } from "../practice-host";

const ANNA = "01JF00000000000000000000AN";
const BORIS = "01JF00000000000000000000BO";

async function chunkFiles(folder: string): Promise<string[]> {
  const entries = await readdir(folder, { recursive: true });
  return entries.filter((entry) => entry.endsWith(".ksc")).sort();
}

describe.skipIf(hostMissing)("care files", () => {
  const start = pickedHosts();

  /** A practice with two clients whose open dialog answers with the given files. */
  async function practiceWithPicked(picked: Record<string, Uint8Array>, wrap: (store: FileStore) => FileStore = (store) => store) {
    const { host, db, vault, folders, paths } = await start(picked);
    const clock = new SettableClock(new Date(2026, 2, 1, 9, 30));
    const practice = await Practice.open(db, vault, clock);
    await addClient(practice, ANNA);
    await addClient(practice, BORIS);
    const store = wrap(coreFileStore((name, args) => host.invoke(name, args)));
    if (paths.length > 0) await store.pick(null);
    const journal = (action: string) => practice.db.all<{ client_id: string | null; detail: string }>("SELECT client_id, detail FROM journal WHERE action = ? ORDER BY rowid", [action]);
    return { practice, clock, store, paths, care: new Care(practice, store), chunks: () => chunkFiles(folders.dataHome), journal };
  }

  const pdf = new TextEncoder().encode("%PDF-1.4\n% správa zo školy\n%%EOF\n");

  it("reports a duplicate from disk without leaving a chunk, and stores the same bytes again for another client", async () => {
    const { care, paths, chunks } = await practiceWithPicked({ "Dokumenty/sprava.pdf": pdf, "Downloads/sprava (1).pdf": pdf });
    const first = await care.files.addFromPath(ANNA, paths[0]!);
    const onDisk = await chunks();
    expect(onDisk).toHaveLength(1);

    const again = await care.files.addFromPath(ANNA, paths[1]!);
    expect(again).toMatchObject({ duplicate: true, recommendDelete: true, attachment: { id: first.attachment.id, name: "sprava.pdf" } });
    expect(await chunks()).toEqual(onDisk);

    const other = await care.files.addFromPath(BORIS, paths[1]!);
    expect(other.duplicate).toBe(false);
    expect(other.attachment.id).not.toBe(first.attachment.id);
    expect(await chunks()).toHaveLength(2);
    expect(await care.files.count(ANNA)).toBe(1);
  });

  it("still reports the duplicate when its chunks cannot be released at once", async () => {
    const failingForget = (store: FileStore): FileStore => ({ ...store, forget: () => Promise.reject(new Error("disk busy")) });
    const { care, paths, chunks } = await practiceWithPicked({ "a.pdf": pdf, "b.pdf": pdf }, failingForget);
    const first = await care.files.addFromPath(ANNA, paths[0]!);
    const again = await care.files.addFromPath(ANNA, paths[1]!);
    expect(again).toMatchObject({ duplicate: true, attachment: { id: first.attachment.id } });
    expect(await chunks()).toHaveLength(2);
  });

  it("keeps recordings only with a past consent and purges them on the day they are due", async () => {
    const { practice, care, clock, chunks, journal } = await practiceWithPicked({});
    const audio = { name: "sedenie.webm", mime: "audio/webm", base64: bytesToBase64(new Uint8Array(4000).fill(3)), kind: "recording" as const };
    const refused = [
      [{}, "Nahrávku sedenia možno uložiť len so súhlasom klienta – zapíšte dátum súhlasu."],
      [{ consentOn: "2026-03-02" }, "Nahrávku sedenia možno uložiť len so súhlasom klienta – zapíšte dátum súhlasu."],
      [{ consentOn: "2026-03-01", deleteAfter: "2026-04-01" }, "Nahrávku možno uchovať najviac 30 dní od dnes."],
    ] as const;
    for (const [dates, message] of refused) await expect(care.files.addBytes(ANNA, { ...audio, ...dates })).rejects.toMatchObject({ message });

    const dueFirst = await care.files.addBytes(ANNA, { ...audio, consentOn: "2026-03-01" });
    clock.set(new Date(2026, 2, 2, 9, 0));
    const dueLater = await care.files.addBytes(ANNA, { ...audio, consentOn: "2026-03-02" });
    expect([dueFirst.delete_after, dueLater.delete_after]).toEqual(["2026-03-31", "2026-04-01"]);
    expect(await chunks()).toHaveLength(2);

    clock.set(new Date(2026, 2, 31, 8, 0));
    expect(await care.fileUpkeep.purgeRecordings()).toBe(1);
    expect((await care.files.list(ANNA)).map((file) => file.id)).toEqual([dueLater.id]);
    expect(await chunks()).toHaveLength(1);
    expect(await journal("care.recording")).toEqual([
      { client_id: ANNA, detail: "súhlas 2026-03-01, zmaže sa 2026-03-31" },
      { client_id: ANNA, detail: "súhlas 2026-03-02, zmaže sa 2026-04-01" },
    ]);
    expect(await journal("care.recording.expired")).toEqual([{ client_id: ANNA, detail: "nahrávka zmazaná po lehote" }]);
    await practice.writeSettings({ care: JSON.stringify({ recording_days: 500 }) });
    expect(care.settings().recording_days).toBe(30);
  });

  it("renames with a clean name that keeps its extension, and deletes with the chunks", async () => {
    const { care, chunks, journal } = await practiceWithPicked({});
    const added = await care.files.addBytes(ANNA, { name: "sken.pdf", mime: "application/pdf", base64: bytesToBase64(pdf) });
    const cases = [
      ["Správa: škola/2026?", "Správa škola 2026.pdf"],
      ["  posudok   <final>  ", "posudok final.pdf"],
      ["list.docx", "list.docx"],
      ["x".repeat(200), `${"x".repeat(160)}`],
    ] as const;
    for (const [typed, stored] of cases) expect((await care.files.rename(added.id, typed)).name).toBe(stored);
    await expect(care.files.rename(added.id, " / : ")).rejects.toMatchObject({ message: "Napíšte názov súboru." });
    expect((await care.files.list(ANNA))[0]!.name).toBe("x".repeat(160));
    expect(await journal("care.attachment.rename")).toHaveLength(4);

    expect(await care.files.clientChunks(ANNA)).toHaveLength(1);
    await care.files.delete(added.id);
    expect(await care.files.clientChunks(ANNA)).toEqual([]);
    expect(await care.files.list(ANNA)).toEqual([]);
    expect(await chunks()).toEqual([]);
    expect(await journal("care.attachment.delete")).toEqual([{ client_id: ANNA, detail: "príloha" }]);
  });

  it("takes only files without client data into the library and refuses memory files over 25 MB", async () => {
    const { care, journal } = await practiceWithPicked({});
    const form = await care.files.addBytes(null, { name: "súhlas.docx", mime: "application/vnd.openxmlformats-officedocument.wordprocessingml.document", base64: bytesToBase64(pdf), kind: "template" });
    expect(await care.files.list(null)).toMatchObject([{ id: form.id, client_id: null, kind: "template", name: "súhlas.docx" }]);
    await expect(care.files.addBytes(null, { name: "fotka.jpg", mime: "image/jpeg", base64: "AAAA", kind: "photo" })).rejects.toMatchObject({
      message: "Do knižnice patria len súbory bez údajov klientov.",
    });
    await expect(care.files.addBytes(ANNA, { name: "velky.bin", mime: "application/octet-stream", base64: "A".repeat(34_952_540) })).rejects.toMatchObject({
      message: "Súbor je väčší ako 25 MB – pridajte ho tlačidlom Pridať súbor.",
    });
    expect(await journal("library.add")).toEqual([{ client_id: null, detail: "súbor knižnice" }]);
  });

  it("replaces a large picture by a smaller one only when it saves a fifth", async () => {
    const { care, chunks, journal } = await practiceWithPicked({});
    const big = (seed: number) => bytesToBase64(new Uint8Array(1_200_000).map((_, i) => (i * seed) & 0xff));
    const shrinks = await care.files.addBytes(ANNA, { name: "tabuľa.png", mime: "image/png", base64: big(7) });
    const barely = await care.files.addBytes(ANNA, { name: "kresba.png", mime: "image/png", base64: big(11) });
    const pdfFile = await care.files.addBytes(ANNA, { name: "správa.pdf", mime: "application/pdf", base64: big(13) });
    const seen: number[] = [];
    const converter = async (bytes: Uint8Array) => ({ bytes: bytes.slice(0, bytes[7] === 49 ? 900_000 : 1_000_000), mime: "image/jpeg" });

    expect(await care.fileUpkeep.shrinkImages(converter, (done) => seen.push(done))).toBe(1);
    const names = (await care.files.list(ANNA)).map((file) => [file.name, file.mime, file.size]);
    expect(names).toContainEqual(["tabuľa.jpg", "image/jpeg", 900_000]);
    expect(names).toContainEqual(["kresba.png", "image/png", 1_200_000]);
    expect((await care.files.list(ANNA)).map((file) => file.id)).not.toContain(shrinks.id);
    expect((await care.files.list(ANNA)).map((file) => file.id)).toEqual(expect.arrayContaining([barely.id, pdfFile.id]));
    expect(await chunks()).toHaveLength(3);
    expect(seen).toEqual([0, 1, 2]);
    expect(await journal("files.shrink")).toEqual([{ client_id: null, detail: "1 obrázkov zmenšených, ušetrené 0 MB" }]);
    expect(base64ToBytes(await care.files.read((await care.files.list(ANNA)).find((file) => file.name === "tabuľa.jpg")!.id))).toHaveLength(900_000);
  });

  it("moves an attachment kept inside the database into the file store and empties it only once the copy verifies", async () => {
    const { practice, care, chunks, journal } = await practiceWithPicked({});
    const owner = { table: "clients", id: ANNA } as const;
    const content = bytesToBase64(new TextEncoder().encode("starý sken"));
    const id = "01JF0000000000000000000LEG";
    const meta = await practice.sealed.seal(practice.db, owner, "attachment", `${id}-m`, JSON.stringify({ name: "sken.txt", mime: "text/plain" }));
    const data = await practice.sealed.seal(practice.db, owner, "attachment", `${id}-d`, content);
    await practice.db.run(
      "INSERT INTO attachments (id, client_id, kind, size, meta_sealed, data_sealed, created_at) VALUES (?, ?, 'file', 10, ?, ?, '2025-05-05T10:00')",
      [id, ANNA, meta, data],
    );

    expect(await care.fileUpkeep.migrateLegacy()).toBe(1);
    expect(await care.files.list(ANNA)).toMatchObject([{ id, name: "sken.txt", mime: "text/plain", created_at: "2025-05-05T10:00" }]);
    expect(await care.files.read(id)).toBe(content);
    expect(await practice.db.all("SELECT data_sealed FROM attachments")).toEqual([{ data_sealed: "" }]);
    expect(await chunks()).toHaveLength(1);
    expect(await care.fileUpkeep.migrateLegacy()).toBe(0);
    expect(await journal("files.migrate")).toEqual([{ client_id: null, detail: "1 príloh presunutých do úložiska súborov" }]);
  });
});
