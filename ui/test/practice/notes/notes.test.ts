// Notes against the real core: versions kept by the rules of corrections,
// mandatory parts, joint notes under two keys, drafts, and a locked vault.
import { describe, expect, it } from "vitest";
import { noteTexts } from "../../../src/practice/notes/note-rows";
import { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { practiceHosts, SettableClock } from "../practice-host";
import { lawNote } from "./law-note";

const FULL = { activity: "Individuálna psychologická konzultácia", content: "obsah", goals: "ciele", interventions: "metódy", analysis: "analýza" };

describe.skipIf(hostMissing)("notes", () => {
  const start = practiceHosts();

  async function withClient() {
    const { db, vault, host } = await start();
    const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));
    const practice = await Practice.open(db, vault, clock);
    const client = await practice.clients.create({ first_name: "Jana", last_name: "Nová" });
    await db.run(
      "INSERT INTO appointments (id, client_id, start, minutes, status, created_at) VALUES ('A1', ?, '2026-12-13T09:00', 50, 'done', '2026-12-01T08:00')",
      [client.id],
    );
    return { practice, clock, client, host };
  }

  it("keeps versions by the rules of corrections", async () => {
    const { practice, clock, client } = await withClient();
    const input = { client_id: client.id, kind: "note" as const, date: "2026-12-13", appointment_id: "A1", finished: false };
    const id = await practice.notes.save({ ...input, text: "prvé" });
    await practice.notes.save({ ...input, id, text: "prvé, doplnené" });
    expect(await practice.notes.versions(id)).toEqual([]);

    clock.advanceMinutes(24 * 60);
    await practice.notes.save({ ...input, id, text: "pokračovanie" });
    expect((await practice.notes.versions(id)).map((v) => [v.version, v.text, v.reason])).toEqual([
      [1, "prvé, doplnené", noteTexts.continued],
    ]);

    await practice.notes.save({ ...input, id, text: lawNote(FULL), finished: true });
    await expect(practice.notes.save({ ...input, id, text: "oprava", finished: true, reason: "  " })).rejects.toMatchObject({
      field: "reason",
      message: noteTexts.reason,
    });
    await practice.notes.save({ ...input, id, text: "oprava 1", finished: true, reason: "preklep" });
    await practice.notes.save({ ...input, id, text: "oprava 2", finished: true, reason: "doplnenie" });
    const versions = await practice.notes.versions(id);
    expect(versions.map((v) => [v.version, v.text, v.reason, v.finished])).toEqual([
      [1, "prvé, doplnené", noteTexts.continued, 0],
      [2, lawNote(FULL), "preklep", 1],
      [3, "oprava 1", "doplnenie", 1],
    ]);
    expect(versions[1]!.id).toBe(`${id}-v2`);

    // A new link alone needs no reason and keeps no version.
    await practice.db.run(
      "INSERT INTO appointments (id, client_id, start, minutes, created_at) VALUES ('A2', ?, '2026-12-14T10:00', 50, '2026-12-01T08:00')",
      [client.id],
    );
    await practice.notes.save({ ...input, id, appointment_id: "A2", text: "oprava 2", finished: true });
    expect(await practice.notes.versions(id)).toHaveLength(3);
    expect((await practice.notes.read(id))!.appointment_id).toBe("A2");
    expect((await practice.journal(client.id)).map((entry) => `${entry.action} ${entry.detail}`).slice(0, 4)).toEqual([
      "note.update note",
      "note.correct note · oprava",
      "note.correct note · oprava",
      "note.update note · uzavretý",
    ]);
  });

  it("refuses to finish a law note with an empty part unless closed knowingly with a comment", async () => {
    const { practice, client } = await withClient();
    const text = lawNote({ ...FULL, goals: "" });
    const input = { client_id: client.id, kind: "note" as const, date: "2026-12-12", text, finished: true };
    await expect(practice.notes.save(input)).rejects.toMatchObject({
      field: "incomplete",
      message:
        "V zápise chýba: Ciele sedenia, čas sedenia (v ten deň nie je termín – priraďte zápis k termínu). Doplňte to, alebo zápis uzavrite vedome s poznámkou.",
    });
    expect(await practice.notes.list(client.id)).toEqual([]);

    const id = await practice.notes.save({ ...input, close: { incomplete: "klient odišiel skôr" } });
    expect(await practice.notes.closing(id)).toMatchObject({
      missing: ["Ciele sedenia", "čas sedenia (v ten deň nie je termín – priraďte zápis k termínu)"],
      note: "klient odišiel skôr",
    });
    // Tied to the session of its day and filled in, nothing is missing any more.
    await practice.notes.save({ ...input, id, date: "2026-12-13", text: lawNote(FULL), reason: "doplnené" });
    expect(await practice.notes.closing(id)).toBeNull();
  });

  it("saves a joint note under each client's own key, in one step", async () => {
    const { practice, client } = await withClient();
    const partner = await practice.clients.create({ first_name: "Ján", last_name: "Nový", partner_id: client.id });
    const input = { client_id: client.id, kind: "note" as const, date: "2026-12-13", appointment_id: "A1", text: "spolu", finished: false, joint: true };

    // The partner's key no longer works: nothing of the joint note may stay.
    const [{ key } = { key: "" }] = await practice.db.all<{ key: string }>("SELECT key_wrapped AS key FROM clients WHERE id = ?", [partner.id]);
    await practice.db.run("UPDATE clients SET key_wrapped = 'AAAA' WHERE id = ?", [partner.id]);
    await expect(practice.notes.save(input)).rejects.toBeDefined();
    expect(await practice.db.all("SELECT id FROM notes", [])).toEqual([]);
    await practice.db.run("UPDATE clients SET key_wrapped = ? WHERE id = ?", [key, partner.id]);

    const id = await practice.notes.save(input);
    const copies = await practice.notes.jointNotes(client.id);
    const copyId = [...(await practice.notes.jointNotes(partner.id)).keys()][0]!;
    expect(copies.get(id)).toBe(partner.id);
    const [copy] = await practice.db.all<{ sealed: string; kind: "note" }>("SELECT sealed, kind FROM notes WHERE id = ?", [copyId]);
    const [keys] = await practice.db.all<{ mine: string; theirs: string }>(
      "SELECT (SELECT key_wrapped FROM clients WHERE id = ?) AS mine, (SELECT key_wrapped FROM clients WHERE id = ?) AS theirs",
      [client.id, partner.id],
    );
    expect(await practice.vault.open(partner.id, keys!.theirs, "note", copyId, copy!.sealed)).toBe("spolu");
    await expect(practice.vault.open(client.id, keys!.mine, "note", copyId, copy!.sealed)).rejects.toMatchObject({ code: "record" });

    await practice.notes.save({ ...input, id, joint: false, text: "spolu, upravené" });
    expect((await practice.notes.read(copyId))!.text).toBe("spolu, upravené");
  });

  it("keeps a sealed draft, drops one that no longer opens, and deletes it when the note is saved", async () => {
    const { practice, client } = await withClient();
    const id = await practice.notes.save({ client_id: client.id, kind: "note", date: "2026-12-13", appointment_id: "A1", text: lawNote(FULL), finished: true });
    expect(await practice.notes.draft(id)).toBeNull();
    await practice.notes.saveDraft(id, { text: "rozpísané", date: "2026-12-13", reason: "preklep" });
    expect(await practice.notes.draft(id)).toEqual({ text: "rozpísané", date: "2026-12-13", reason: "preklep", saved_at: "2026-12-13T09:30" });

    await practice.notes.save({ id, client_id: client.id, kind: "note", date: "2026-12-13", appointment_id: "A1", text: "rozpísané", finished: true, reason: "preklep" });
    expect(await practice.db.all("SELECT note_id FROM note_drafts", [])).toEqual([]);

    await practice.notes.saveDraft(id, { text: "x", date: "2026-12-13", reason: "" });
    const [other] = await practice.db.all<{ sealed: string }>("SELECT sealed FROM notes WHERE id = ?", [id]);
    await practice.db.run("UPDATE note_drafts SET sealed = ?", [other!.sealed]);
    expect(await practice.notes.draft(id)).toBeNull();
    expect(await practice.db.all("SELECT note_id FROM note_drafts", [])).toEqual([]);
  });

  it("opens the notes a filter names, leaving out those locked by an old password", async () => {
    const { practice, client } = await withClient();
    const save = (date: string, text: string, finished: boolean) =>
      practice.notes.save({ client_id: client.id, kind: "note", date, appointment_id: "A1", text: lawNote({ ...FULL, content: text }), finished });
    await save("2026-12-01", "prvý", true);
    const locked = await save("2026-12-05", "zamknutý", true);
    await save("2026-12-10", "rozpísaný", false);
    await practice.db.run("UPDATE notes SET key_gen = 1, sealed = 'staré' WHERE id = ?", [locked]);
    await practice.db.run("INSERT INTO old_keys (owner_table, owner_id, gen, key_wrapped, wrap_gen) VALUES ('clients', ?, 1, 'x', 1)", [client.id]);
    const contents = async (filter: Parameters<typeof practice.notes.opened>[0]) =>
      (await practice.notes.opened(filter)).map((note) => JSON.parse(note.text).fields[1].value as string);
    expect(await contents({ clientId: client.id })).toEqual(["rozpísaný", "prvý"]);
    expect(await contents({ from: "2026-12-02", finished: false })).toEqual(["rozpísaný"]);
    expect(await contents({ to: "2026-12-09", finished: true })).toEqual(["prvý"]);
  });

  it("reads contact data with the vault locked, while every sealed operation fails with locked", async () => {
    const { practice, client, host } = await withClient();
    const id = await practice.notes.save({ client_id: client.id, kind: "note", date: "2026-12-13", text: "text", finished: false });
    await practice.notes.saveDraft(id, { text: "x", date: "2026-12-13", reason: "" });
    await host.invoke("vault_lock");

    expect((await practice.clients.list()).map((c) => c.last_name)).toEqual(["Nová"]);
    expect(await practice.notes.list(client.id)).toHaveLength(1);
    const locked = { code: "locked" };
    await expect(practice.notes.read(id)).rejects.toMatchObject(locked);
    await expect(practice.notes.draft(id)).rejects.toMatchObject(locked);
    await expect(practice.notes.save({ id, client_id: client.id, kind: "note", date: "2026-12-13", text: "nový", finished: false })).rejects.toMatchObject(locked);
    await expect(practice.notes.save({ client_id: client.id, kind: "note", date: "2026-12-13", text: "nový", finished: false })).rejects.toMatchObject(locked);
    await expect(practice.notes.saveDraft(id, { text: "y", date: "2026-12-13", reason: "" })).rejects.toMatchObject(locked);
    await expect(practice.clients.create({ first_name: "Eva", last_name: "Nová" })).rejects.toMatchObject(locked);
    expect(await practice.db.all("SELECT count(*) AS n FROM note_drafts", [])).toEqual([{ n: 1 }]);
  });
});
