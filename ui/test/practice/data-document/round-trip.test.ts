// The whole practice out as a document, sealed as a backup, opened with the
// recovery secret and read into a new practice on another data folder: every
// section comes back, every note under a new client key, and the journal
// still verifies. A failing import leaves nothing behind.
import { describe, expect, it } from "vitest";
import { base64ToBytes } from "../../../src/core/base64";
import { openArchive, sealArchive } from "../../../src/practice/backup/archive";
import { dataDocumentTexts, exportAll, importAll } from "../../../src/practice/data-document/document";
import { DATA_SECTIONS } from "../../../src/practice/data-document/registry";
import type { DataDocument, DataSection } from "../../../src/practice/data-document/section";
import { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { PASSWORD, practiceHosts, type PracticeHost } from "../practice-host";
import { filledPractice, fixtureClock } from "./practice-fixture";

// Keys the new vault makes afresh; nothing else may differ.
const NEW_KEYS = ["inbox_key_wrapped"];

function withoutKeys(settings: unknown): Record<string, unknown> {
  const copy = { ...(settings as Record<string, unknown>) };
  for (const key of NEW_KEYS) delete copy[key];
  return copy;
}

async function wrappedKeys(practice: Practice): Promise<string[]> {
  return (await practice.db.all<{ key: string }>("SELECT key_wrapped AS key FROM clients")).map((row) => row.key);
}

describe.skipIf(hostMissing)("the practice data document", () => {
  const start = practiceHosts();

  async function emptyPractice(host?: PracticeHost): Promise<Practice> {
    const { db, vault } = host ?? (await start());
    return Practice.open(db, vault, fixtureClock());
  }

  async function exported(): Promise<{ source: Practice; host: PracticeHost; document: DataDocument }> {
    const host = await start();
    const source = await filledPractice(host);
    return { source, host, document: await exportAll(source, { fileChunks: false }) };
  }

  it("comes back whole from a sealed archive into a new practice, every note under a new client key", async () => {
    const { source, host, document } = await exported();
    expect(document.settings).toMatchObject({ online_token: "", first_name: "Eva", mode: "private" });
    const secret = base64ToBytes(await host.host.invoke<string>("vault_recovery_secret"));
    const archive = await sealArchive(secret, JSON.stringify(document), document.exportedAt, []);
    const opened = await openArchive(archive, secret);
    secret.fill(0);

    const target = await emptyPractice();
    await importAll(target, opened.payload, { chunkFolder: null });
    const again = await exportAll(target, { fileChunks: false });

    const members = Object.keys(document).filter((member) => !["exportedAt", "settings", "journal"].includes(member));
    expect(members).toEqual(expect.arrayContaining(["clients", "notes", "note_versions", "note_closings", "guardians", "templates", "appointments", "agenda", "documents"]));
    for (const member of members) expect([member, again[member]]).toEqual([member, document[member]]);
    expect(withoutKeys(again.settings)).toEqual(withoutKeys(document.settings));
    expect((document.notes as unknown[]).length).toBe(4);
    expect((document.note_versions as unknown[]).length).toBe(2);
    expect((document.note_closings as unknown[]).length).toBe(1);
    expect(target.current.first_name).toBe("Eva");
    const documents = document.documents as Record<string, unknown[]>;
    expect(Object.fromEntries(["templates", "assets", "seen", "issued", "contacts"].map((part) => [part, documents[part]!.length]))).toEqual({
      templates: 1, assets: 1, seen: 5, issued: 2, contacts: 1,
    });
    // Each issued copy opens again, sealed under the new client key, and is still intact.
    for (const issued of (await target.documents.issuing.all())) expect((await target.documents.issuing.document(issued.id)).intact).toBe(true);

    // The journal: the same entries, then the restore; the chain verifies.
    const journal = again.journal as { action: string; detail: string }[];
    expect(journal.slice(0, -1)).toEqual(document.journal);
    expect(journal.at(-1)).toMatchObject({ action: "backup.restore", detail: document.exportedAt });
    expect(await target.journalCheck()).toMatchObject({ ok: true });

    // No wrapped key of the source opens anything here; every note opens with the new ones.
    const old = new Set(await wrappedKeys(source));
    expect((await wrappedKeys(target)).filter((key) => old.has(key))).toEqual([]);
    for (const note of document.notes as { id: string; text: string }[]) expect((await target.notes.read(note.id))?.text).toBe(note.text);
  });

  it("carries records locked by an old key generation as stored, and the old password still opens them after the restore", async () => {
    const host = await start();
    const source = await filledPractice(host);
    const locked = await source.db.all<{ id: string }>("SELECT id FROM notes ORDER BY id");
    const texts = new Map<string, string>();
    for (const { id } of locked) texts.set(id, (await source.notes.read(id))!.text);
    await source.startOver("celkom nové heslo 7", crypto.getRandomValues(new Uint8Array(16)));
    const [client] = await source.db.all<{ id: string }>("SELECT id FROM clients ORDER BY created_at LIMIT 1");
    const fresh = await source.notes.save({ client_id: client!.id, kind: "plan", date: "2026-12-14", text: "nový plán", finished: false });
    const document = await exportAll(source, { fileChunks: false });

    expect((document.notes as { id: string }[]).map((note) => note.id)).toEqual([fresh]);
    const old = document.old_records as { generations: unknown[]; keys: unknown[]; rows: Record<string, { id?: string }[]> };
    expect(old.generations).toHaveLength(1);
    expect(old.rows["notes"]!.map((note) => note.id).sort()).toEqual(locked.map((note) => note.id));
    expect(old.rows["note_versions"]).toHaveLength(2);
    expect(old.rows["note_closings"]).toHaveLength(1);
    expect(old.rows["issued_docs"]).toHaveLength(1);
    // The practice's own document is not sealed under a client's key and still travels opened.
    expect((document.documents as { issued: { client_id: string | null }[] }).issued.map((row) => row.client_id)).toEqual([null]);

    const target = await emptyPractice();
    await importAll(target, document, { chunkFolder: null });
    expect((await target.notes.read(fresh))?.text).toBe("nový plán");
    await expect(target.notes.read(locked[0]!.id)).rejects.toMatchObject({ code: "old-key" });
    expect(await target.oldGenerations()).toMatchObject([{ gen: 1, locked: 5 }]);
    const again = await exportAll(target, { fileChunks: false });
    expect(again.old_records).toEqual(document.old_records);

    await target.restoreOld(PASSWORD);
    for (const { id } of locked) expect((await target.notes.read(id))?.text).toBe(texts.get(id));
    for (const issued of (await target.documents.issuing.all())) expect((await target.documents.issuing.document(issued.id)).intact).toBe(true);
    expect(await target.journalCheck()).toMatchObject({ ok: true });
  });

  it("rolls back every section, the settings included, when one section fails", async () => {
    const { document } = await exported();
    const target = await emptyPractice();
    const failing: DataSection = {
      name: "failing",
      exportData: async () => ({}),
      importData: async () => {
        throw new Error("porucha");
      },
    };
    await expect(importAll(target, document, { chunkFolder: null }, [...DATA_SECTIONS, failing])).rejects.toThrow("porucha");
    expect(await target.db.all("SELECT count(*) AS n FROM clients")).toEqual([{ n: 0 }]);
    expect(await target.db.all("SELECT count(*) AS n FROM journal")).toEqual([{ n: 0 }]);
    expect((await target.settings()).first_name).toBe("");
    expect(target.current.first_name).toBe("");
  });

  it.each([
    ["a changed detail", (entry: Record<string, unknown>) => ({ ...entry, detail: "prepísané" }), "zmenený obsah záznamu", true],
    ["a removed hash", (entry: Record<string, unknown>) => ({ ...entry, hash: null }), "záznam bez odtlačku – pribudol mimo programu", false],
  ])("restores a journal with %s and notes the break", async (_case, tamper, reason, restoredWhole) => {
    const { document } = await exported();
    const journal = document.journal as Record<string, unknown>[];
    const edited = { ...document, journal: journal.map((entry, index) => (index === 2 ? tamper(entry) : entry)) };
    const target = await emptyPractice();
    await importAll(target, edited, { chunkFolder: null });

    const at = (journal[2]!.at as string).replace("T", " ");
    const broken = await target.db.all("SELECT detail FROM journal WHERE action = 'journal.broken'");
    expect(broken).toEqual([{ detail: `denník v zálohe z ${document.exportedAt}: ${reason} (${at})` }]);
    expect(await target.db.all("SELECT count(*) AS n FROM journal")).toEqual([{ n: journal.length + 2 }]);
    expect((await target.journalCheck()).ok).toBe(restoredWhole);
  });

  it("restores no inspection, no online session and no keys of the old vault", async () => {
    const { document } = await exported();
    const settings = {
      ...(document.settings as Record<string, unknown>),
      inspection: JSON.stringify({ since: "2026-12-01", by: "súd", basis: "žiadosť", clientIds: null }),
      online_token: "ukradnutý",
      handover_at: "2026-12-01T10:00",
      camera_link: "{}",
      inbox_priv_sealed: "starý",
      mode: "neznámy",
    };
    const target = await emptyPractice();
    await importAll(target, { ...document, settings }, { chunkFolder: null });
    expect(target.inspection).toBeNull();
    expect(await target.settings()).toMatchObject({ inspection: "", online_token: "", handover_at: "", camera_link: "", inbox_priv_sealed: "", mode: "" });
  });

  it("refuses a practice that already has clients, and a file that is no data document", async () => {
    const { source, document } = await exported();
    await expect(importAll(source, document, { chunkFolder: null })).rejects.toMatchObject({ message: dataDocumentTexts.notEmpty });
    const target = await emptyPractice();
    await expect(importAll(target, { ...document, version: 2 }, { chunkFolder: null })).rejects.toMatchObject({ message: dataDocumentTexts.notOurs });
  });

  it("lets only one of two imports started at once fill an empty practice", async () => {
    const { document } = await exported();
    const target = await emptyPractice();
    const outcomes = await Promise.allSettled([0, 1].map(() => importAll(target, document, { chunkFolder: null })));
    expect(outcomes.map((outcome) => outcome.status).sort()).toEqual(["fulfilled", "rejected"]);
    expect(outcomes.find((outcome) => outcome.status === "rejected")).toMatchObject({ reason: { message: dataDocumentTexts.notEmpty } });
    expect(await target.db.all("SELECT count(*) AS n FROM clients")).toEqual([{ n: 2 }]);
  });

  // School consents are normalised as when they are saved: an entry of no known consent is dropped.
  const CONSENTS_WITH_UNKNOWN = '{"photo":true,"report":{"value":"yes","by":"guardian","to":"CPP"}}';

  it("gives clients of an older document the defaults of what it lacks, and adopts the document's mode", async () => {
    const { document } = await exported();
    const older = ["reminders", "sms_reminders", "prefs", "paused_on", "online_ref"];
    const clients = (document.clients as Record<string, unknown>[]).map((row, index) => {
      const copy: Record<string, unknown> = { ...row, reminder_lang: index === 0 ? "de" : "en", school_consents: index === 0 ? "nie je JSON" : CONSENTS_WITH_UNKNOWN };
      for (const column of older) delete copy[column];
      return copy;
    });
    const target = await emptyPractice();
    await importAll(target, { ...document, clients, settings: { ...(document.settings as object), mode: "cpp" } }, { chunkFolder: null });
    const restored = await target.db.all("SELECT reminders, sms_reminders, prefs, reminder_lang, school_consents FROM clients ORDER BY created_at, id");
    expect(restored).toEqual([
      { reminders: 0, sms_reminders: 0, prefs: "", reminder_lang: "sk", school_consents: "" },
      { reminders: 0, sms_reminders: 0, prefs: "", reminder_lang: "en", school_consents: '{"report":{"value":"yes","on":null,"by":"guardian","to":"CPP"}}' },
    ]);
    expect(target.mode).toBe("cpp");
  });

  it("drops columns it does not know and keeps SQL out of the names", async () => {
    const { document } = await exported();
    const clients = (document.clients as Record<string, unknown>[]).map((row) => ({ ...row, "x) VALUES (1); DROP TABLE notes; --": 1 }));
    const target = await emptyPractice();
    await importAll(target, { ...document, clients }, { chunkFolder: null });
    expect((await exportAll(target, { fileChunks: false })).clients).toEqual(document.clients);
  });
});
