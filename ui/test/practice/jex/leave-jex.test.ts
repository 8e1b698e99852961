// The JEX archive of a practice in the real core: client folders nested, a
// folder per client, notes in date order with their attachments linked, the
// loose attachments in a note "Prílohy", a note locked by an old key left
// out; GNU tar and Python's tarfile read it, and it imports into an empty
// practice with the same notes and attachments.
import { createHash } from "node:crypto";
import { afterEach, describe, expect, it } from "vitest";
import { base64ToBytes, bytesToBase64 } from "../../../src/core/base64";
import { ClientGroups } from "../../../src/practice/client-groups/client-groups";
import type { ClientRow } from "../../../src/practice/clients/client-row";
import { displayName } from "../../../src/practice/clients/guardian-input";
import { coreDatabase, coreVault } from "../../../src/practice/core-ports";
import { Attachments } from "../../../src/practice/files/attachments";
import { coreFileStore, type FileStore } from "../../../src/practice/files/file-store";
import { parseItem, type ParsedItem } from "../../../src/practice/jex/item-format";
import { foundInJex } from "../../../src/practice/jex/jex-import";
import { importSettled, settledImport } from "../../../src/practice/record-import/import-proposals";
import { buildLeaveJex, leaveJexTexts, logJexExport, writeJex, type JexProgress } from "../../../src/practice/jex/leave-jex";
import { readTar } from "../../../src/practice/jex/tar-reader";
import { noteText, plainText } from "../../../src/practice/notes/note-document";
import { Practice } from "../../../src/practice/practice";
import { vocabularyOf } from "../../../src/practice/vocabulary";
import { hostMissing, startHost, type Host } from "../../host";
import { PASSWORD, SettableClock } from "../practice-host";
import { oracleFolder, pythonReading, tarListing } from "./tar-oracle";

const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));
const folder = oracleFolder();
const PICTURE = new Uint8Array(70_000).map((_, i) => (i * 2654435761) >>> 24);
const REPORT = new TextEncoder().encode("%PDF-1.4 správa zo školy");
const sha256 = (bytes: Uint8Array) => createHash("sha256").update(bytes).digest("hex");
// Two practices and a few dozen sealed values through the host.
const SLOW = 60_000;

interface Opened {
  readonly practice: Practice;
  readonly store: FileStore;
  readonly attachments: Attachments;
}

describe.skipIf(hostMissing)("JEX export of the practice", () => {
  const hosts: Host[] = [];
  afterEach(async () => {
    await Promise.all(hosts.splice(0).map((host) => host.close()));
  });

  async function openPractice(): Promise<Opened> {
    const host = await startHost({ args: ["--test-credential-store=memory", "--test-kdf=cheap"] });
    hosts.push(host);
    await host.invoke("vault_create", { password: PASSWORD, secret: bytesToBase64(new Uint8Array(16).fill(3)) });
    const call = (name: string, args: Record<string, unknown>) => host.invoke(name, args);
    const store = coreFileStore(call);
    const practice = await Practice.open(coreDatabase(call), coreVault(call), clock, store);
    return { practice, store, attachments: new Attachments(practice, store) };
  }

  /** Jana in a subfolder with two notes and two attachments, Eva in the outer folder with a note locked by an old key, Peter with one note and a recording. */
  async function fillPractice({ practice, attachments }: Opened) {
    const jana = await practice.clients.create({ first_name: "Jana", last_name: "Nová" });
    const eva = await practice.clients.create({ title_before: "Mgr.", first_name: "Eva", last_name: "Malá", title_after: "PhD." });
    const peter = await practice.clients.create({ first_name: "Peter", last_name: "Horváth" });
    const groups = new ClientGroups(practice, async () => {});
    const school = await groups.create("Škola", null);
    const grade = await groups.create("2. A", school);
    await groups.assign([jana.id], grade);
    await groups.assign([eva.id], school);
    const save = (client: ClientRow, kind: "note" | "anamnesis" | "plan", date: string, text: string) =>
      practice.notes.save({ client_id: client.id, kind, date, text, finished: false });
    const session = await save(jana, "note", "2026-03-02", "Klientka uvádza zlepšenie spánku.\nDomáca úloha: denník \\ večer.");
    const outline = noteText({ template: "t", templateName: "Anamnéza", fields: [{ id: "a", label: "Dôvod", value: "nespavosť" }], text: "Ďalšie poznámky." });
    await save(jana, "anamnesis", "2026-01-15", outline);
    await save(peter, "plan", "2026-02-01", "Plán: 10 sedení.");
    const locked = await save(eva, "note", "2026-02-02", "zamknutý");
    await practice.db.run("UPDATE notes SET key_gen = 1, sealed = 'staré' WHERE id = ?", [locked]);
    await practice.db.run("INSERT INTO old_keys (owner_table, owner_id, gen, key_wrapped, wrap_gen) VALUES ('clients', ?, 1, 'x', 1)", [eva.id]);
    await attachments.addBytes(jana.id, { name: "sken [1].png", mime: "image/png", base64: bytesToBase64(PICTURE), noteId: session });
    clock.advanceMinutes(1);
    await attachments.addBytes(jana.id, { name: "správa.pdf", mime: "application/pdf", base64: bytesToBase64(REPORT) });
    // Kept with consent only until its deletion date: no export of the whole practice carries it.
    await attachments.addBytes(peter.id, { name: "sedenie.webm", mime: "audio/webm", base64: bytesToBase64(REPORT), kind: "recording", consentOn: "2026-12-01", noteId: null });
    return { jana, eva, peter };
  }

  it(
    "writes folders, clients and notes that tar lists cleanly and that import into an empty practice as the same notes",
    async () => {
      const source = await openPractice();
      const { jana, eva, peter } = await fillPractice(source);
      const progress: JexProgress[] = [];
      const archive = await buildLeaveJex(source.practice, source.store, (step) => progress.push(step));

      expect(archive.name).toBe("talvoris-pre-lumeko-joplin-2026-12-13.jex");
      expect(archive.counts).toEqual({ clients: 3, notes: 3, attachments: 2 });
      expect(archive.skipped).toEqual([]);
      expect(progress.at(-1)).toEqual({ phase: "attachments", done: 2, total: 2 });
      expect(progress.filter((step) => step.phase === "notes").at(-1)).toEqual({ phase: "notes", done: 3, total: 3 });

      const { lines, stderr } = await tarListing(folder(), archive.bytes);
      expect(stderr).toBe("");
      // Two client folders, three clients, three notes, "Prílohy", two resources with their items.
      expect(lines).toHaveLength(2 + 3 + 3 + 1 + 2 * 2);
      for (const line of lines) expect(line).toMatch(/^-rw-r--r-- 0\/0 +\d+ 2026-12-13 \d\d:\d\d ([0-9a-f]{32}\.md|resources\/[0-9a-f]{32}\.(png|pdf))$/);
      const reading = await pythonReading(folder(), archive.bytes);
      expect(reading.checksums.every(Boolean)).toBe(true);
      expect(reading.tail).toBe(true);

      const items = readTar(archive.bytes)
        .filter((entry) => entry.name.endsWith(".md"))
        .map((entry) => parseItem(new TextDecoder().decode(entry.data))!);
      const byTitle = (title: string) => items.find((item) => item.title === title)!;
      const prop = (item: ParsedItem, key: string) => item.properties.get(key);
      expect(prop(byTitle("Škola"), "parent_id")).toBe("");
      expect(prop(byTitle("2. A"), "parent_id")).toBe(prop(byTitle("Škola"), "id"));
      expect(prop(byTitle("Jana Nová"), "parent_id")).toBe(prop(byTitle("2. A"), "id"));
      expect(prop(byTitle("Mgr. Eva Malá, PhD."), "parent_id")).toBe(prop(byTitle("Škola"), "id"));
      expect(prop(byTitle("Peter Horváth"), "parent_id")).toBe("");
      // Clients in name order, each note after its client's folder, in date order.
      const order = items.filter((item) => ["1", "2"].includes(prop(item, "type_")!)).map((item) => item.title);
      expect(order).toEqual(["Škola", "2. A", "Peter Horváth", "Plán spolupráce · 1. 2. 2026", "Mgr. Eva Malá, PhD.", "Jana Nová", "Anamnéza · 15. 1. 2026", "Zápis zo sedenia · 2. 3. 2026", "Prílohy"]);

      const session = byTitle("Zápis zo sedenia · 2. 3. 2026");
      const picture = items.find((item) => prop(item, "type_") === "4" && item.title === "sken [1].png")!;
      expect(session.body).toBe(`Klientka uvádza zlepšenie spánku.\nDomáca úloha: denník \\ večer.\n\n![sken 1.png](:/${prop(picture, "id")})`);
      expect(prop(session, "parent_id")).toBe(prop(byTitle("Jana Nová"), "id"));
      expect(prop(session, "application_data")).toBe('{"talvoris":{"kind":"note"}}');
      const created = new Date(prop(session, "created_time")!);
      expect([created.getFullYear(), created.getMonth() + 1, created.getDate(), created.getHours(), created.getMinutes()]).toEqual([2026, 3, 2, 12, 0]);
      expect(prop(session, "created_time")).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.000Z$/);
      expect(byTitle("Anamnéza · 15. 1. 2026").body).toBe("Dôvod:\nnespavosť\n\nĎalšie poznámky.");
      expect(Object.fromEntries(picture.properties)).toMatchObject({ mime: "image/png", filename: "sken [1].png", file_extension: "png", size: "70000" });
      const report = items.find((item) => item.title === "správa.pdf")!;
      expect(byTitle("Prílohy").body).toBe(`[správa.pdf](:/${prop(report, "id")})`);
      expect(prop(byTitle("Prílohy"), "application_data")).toBe('{"talvoris":{"attachments_only":true}}');
      const resources = new Map(readTar(archive.bytes).filter((entry) => entry.name.startsWith("resources/")).map((entry) => [entry.name, sha256(entry.data)]));
      expect(resources).toEqual(new Map([[`resources/${prop(picture, "id")}.png`, sha256(PICTURE)], [`resources/${prop(report, "id")}.pdf`, sha256(REPORT)]]));

      await logJexExport(source.practice, archive.counts);
      expect((await source.practice.journal())[0]).toMatchObject({ action: "export.jex", detail: "3 klientov, 3 záznamov, 2 príloh" });

      // Into an empty practice: the notebooks name the clients, loose attachments go to the client.
      const target = await openPractice();
      const found = foundInJex(archive.bytes);
      expect(found.problems).toEqual([]);
      const names = new Map([jana, eva, peter].map((client) => [displayName(client), client]));
      // As the wizard settles them: each notebook's records go to a new client of that name, files along.
      const settled = [...names].map(([key, client]) => {
        const records = found.records.filter((record) => record.nameSources[0] === key);
        const proposal = { key, clientIds: [], newClient: null, source: key, records };
        return { proposal, target: { first_name: client.first_name, last_name: client.last_name }, chosen: records };
      });
      const outcome = await importSettled(target.practice.imports, target.attachments, settledImport(settled));
      // Eva's only note is locked by an old key: nothing of hers travels, so no client is made for her.
      expect(outcome).toEqual({ notes: 3, newClients: 2, files: 2, failedFiles: [] });
      // The imported clients carry no titles: they are found again by their last names.
      const byLastName = new Map((await target.practice.clients.list("all")).map((client) => [client.last_name, client.id]));
      const imported = (key: string) => byLastName.get(names.get(key)!.last_name)!;

      expect(imported(displayName(eva))).toBeUndefined();
      for (const [key, client] of [...names].filter(([, client]) => client !== eva)) {
        expect(await notesOf(target, imported(key))).toEqual(await notesOf(source, client.id));
        expect(await filesOf(target, imported(key))).toEqual((await filesOf(source, client.id)).filter((file) => file.mime !== "audio/webm"));
      }
    },
    SLOW,
  );

  it("leaves out an attachment whose content cannot be read, and names it", async () => {
    const words = vocabularyOf("school", false);
    const client = { name: "Jana Nová", folderId: null, createdAt: "2026-01-01T10:00", notes: [], attachments: [{ id: "f1", noteId: null, name: "stratený.pdf", mime: "application/pdf", createdAt: "2026-01-02T10:00" }] };
    const read = () => Promise.reject(new Error("Súbor neexistuje."));
    const archive = await writeJex({ folders: [], clients: [client], skipped: [] }, { words, now: clock.now(), read });
    expect(archive.counts).toEqual({ clients: 1, notes: 0, attachments: 0 });
    expect(archive.skipped).toEqual(["stratený.pdf"]);
    expect(readTar(archive.bytes)).toHaveLength(1);
  });

  it.each([
    ["school", "Záznam · 2. 3. 2026"],
    ["cpp", "Záznam · 2. 3. 2026"],
    ["private", "Zápis zo sedenia · 2. 3. 2026"],
  ] as const)("titles a note in the words of a %s practice", async (mode, title) => {
    const note = { id: "n1", kind: "note" as const, date: "2026-03-02", text: "x", createdAt: "2026-03-02T10:00", updatedAt: "" };
    const client = { name: "Jana Nová", folderId: null, createdAt: "2026-01-01T10:00", notes: [note], attachments: [] };
    const archive = await writeJex({ folders: [], clients: [client], skipped: [] }, { words: vocabularyOf(mode, false), now: clock.now(), read: () => Promise.reject(new Error()) });
    const titles = readTar(archive.bytes).map((entry) => parseItem(new TextDecoder().decode(entry.data))!.title);
    expect(titles).toEqual(["Jana Nová", title]);
  });
});

describe("the result of a JEX export in the practice's words", () => {
  it.each([
    ["private", { clients: 1, notes: 2, attachments: 5 }, "V archíve: 1 klient, 2 zápisy, 5 príloh."],
    ["school", { clients: 3, notes: 1, attachments: 1 }, "V archíve: 3 žiaci, 1 záznam, 1 príloha."],
    ["cpp", { clients: 5, notes: 0, attachments: 0 }, "V archíve: 5 detí, 0 záznamov, 0 príloh."],
  ] as const)("%s", (mode, counts, text) => {
    expect(leaveJexTexts.result(counts, vocabularyOf(mode, false))).toBe(text);
  });
});

async function notesOf({ practice }: Opened, clientId: string) {
  return (await practice.notes.texts(clientId)).map((note) => ({ kind: note.kind, date: note.date, text: plainText(note.text) }));
}

async function filesOf({ attachments, store }: Opened, clientId: string) {
  const list = await attachments.list(clientId);
  const shown = [];
  for (const file of list.sort((a, b) => a.name.localeCompare(b.name))) {
    shown.push({ name: file.name, mime: file.mime, tied: file.note_id !== null, sha256: sha256(base64ToBytes(await store.read(file.id))) });
  }
  return shown;
}
