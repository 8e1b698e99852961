// Care items in the real core: the card merged section by section, contacts
// kept as documentation, tasks and quick notes sealed for their owner, the
// order and counts of tasks, pauses, and the care data section's round trip.
import { describe, expect, it } from "vitest";
import { Care } from "../../../src/practice/care/care";
import { careSection } from "../../../src/practice/care/data-section";
import { coreFileStore } from "../../../src/practice/files/file-store";
import { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { addClient, practiceHosts, SettableClock } from "../practice-host";

const ANNA = "01JF00000000000000000000AN";
const BORIS = "01JF00000000000000000000BO";

describe.skipIf(hostMissing)("care items", () => {
  const start = practiceHosts();

  async function practiceWithClients() {
    const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));
    const { host, db, vault } = await start();
    const practice = await Practice.open(db, vault, clock);
    await addClient(practice, ANNA);
    await addClient(practice, BORIS);
    const care = new Care(practice, coreFileStore((name, args) => host.invoke(name, args)));
    const journal = async (action: string) =>
      practice.db.all<{ client_id: string | null; detail: string }>("SELECT client_id, detail FROM journal WHERE action = ? ORDER BY rowid", [action]);
    return { practice, care, clock, journal };
  }

  it("merges the given card sections into the newest card and dates a new safety plan", async () => {
    const { care, clock, journal } = await practiceWithClients();
    expect(await care.cards.card(ANNA)).toMatchObject({ reminder: "", safety: { lines: true, updated: "" } });

    await care.cards.saveCard(ANNA, { reminder: "Pýtať sa na spánok", therapy: { goals: ["spánok"], note: "" } });
    clock.set(new Date(2026, 11, 20, 10, 0));
    const saved = await care.cards.saveCard(ANNA, { safety: { ...(await care.cards.card(ANNA)).safety, signs: "nespavosť", people: ["sestra"] } });

    expect(saved.reminder).toBe("Pýtať sa na spánok");
    expect(saved.therapy.goals).toEqual(["spánok"]);
    expect(saved.safety).toMatchObject({ signs: "nespavosť", people: ["sestra"], lines: true, updated: "2026-12-20" });
    expect(await care.cards.card(ANNA)).toEqual(saved);
    expect(await care.items.list("card", ANNA)).toHaveLength(1);
    expect((await journal("care.card")).map((entry) => entry.detail)).toEqual(["pripomienka, terapeutický plán", "bezpečnostný plán"]);
    await expect(care.cards.card("01JF0000000000000000000NONE")).rejects.toMatchObject({ message: "Klient neexistuje." });
  });

  it("keeps contacts as documentation and checks what they say", async () => {
    const { care, journal } = await practiceWithClients();
    const id = await care.contacts.addContact(ANNA, { channel: "phone", direction: "out", text: "  preložila termín " });
    await care.contacts.updateContact(id, { channel: "sms", text: "preložila termín", date: "2026-12-12" });

    expect(await care.contacts.contacts(ANNA)).toMatchObject([{ date: "2026-12-12", body: { channel: "sms", direction: "in", text: "preložila termín" } }]);
    expect(await care.contacts.contactDates(ANNA)).toEqual(["2026-12-12"]);
    await expect(care.items.deleteItem(id)).rejects.toMatchObject({
      message: "Záznam o kontakte je súčasť dokumentácie – nemaže sa, dá sa opraviť.",
    });
    const refused = [
      [{ channel: "fax", text: "x" }, "Vyberte spôsob kontaktu."],
      [{ channel: "email", text: "x", date: "2026-12-14" }, "Dátum nie je platný."],
      [{ channel: "email", text: "x", date: "2026-02-30" }, "Dátum nie je platný."],
    ] as const;
    for (const [input, message] of refused) await expect(care.contacts.addContact(ANNA, input)).rejects.toMatchObject({ message });
    expect(await journal("care.contact")).toEqual([{ client_id: ANNA, detail: "telefonát" }]);
    expect(await journal("care.contact.update")).toEqual([{ client_id: ANNA, detail: "SMS" }]);
  });

  it("seals a task moved to another client with that client's key only", async () => {
    const { practice, care, journal } = await practiceWithClients();
    const id = await care.tasks.addTask({ clientId: ANNA, text: "Poslať dotazník", priority: 2 });
    await care.tasks.setTaskClient(id, BORIS);

    const [row] = await practice.db.all<{ client_id: string; sealed: string }>("SELECT client_id, sealed FROM care_items WHERE id = ?", [id]);
    expect(row!.client_id).toBe(BORIS);
    const keyOf = async (clientId: string) =>
      (await practice.db.all<{ key_wrapped: string }>("SELECT key_wrapped FROM clients WHERE id = ?", [clientId]))[0]!.key_wrapped;
    await expect(practice.vault.open(ANNA, await keyOf(ANNA), "plan", `care-${id}`, row!.sealed)).rejects.toThrow();
    expect(JSON.parse(await practice.vault.open(BORIS, await keyOf(BORIS), "plan", `care-${id}`, row!.sealed))).toEqual({ text: "Poslať dotazník" });
    expect(await care.tasks.tasks({ clientId: BORIS })).toMatchObject([{ id, priority: 2, body: { text: "Poslať dotazník" } }]);
    expect(await journal("care.task")).toEqual([{ client_id: ANNA, detail: "dôležitá" }]);
    expect(await journal("care.task.client")).toEqual([{ client_id: BORIS, detail: "" }]);
  });

  it("turns an unassigned quick note into a client's task sealed with the client's key", async () => {
    const { practice, care, journal } = await practiceWithClients();
    const id = await care.tasks.addQuick("zavolať škole");
    await care.tasks.assignQuick(id, ANNA, "task");

    const [row] = await practice.db.all<{ kind: string; priority: number; sealed: string }>("SELECT kind, priority, sealed FROM care_items WHERE id = ?", [id]);
    expect(row).toMatchObject({ kind: "task", priority: 1 });
    await expect(practice.sealed.open(practice.db, { table: "practice", id: "practice" }, "practice", `care-${id}`, row!.sealed)).rejects.toThrow();
    expect(await care.tasks.quickNotes()).toEqual([]);
    await expect(care.tasks.assignQuick(id, BORIS, "note")).rejects.toMatchObject({ message: "Záznam neexistuje." });

    const kept = await care.tasks.addQuick("kniha pre Borisa");
    await care.tasks.assignQuick(kept, BORIS, "note");
    await expect(care.tasks.assignQuick(kept, ANNA, "note")).rejects.toMatchObject({ message: "Poznámka už je priradená." });
    expect((await journal("care.quick.assign")).map((entry) => entry.detail)).toEqual(["ako úloha", "ako poznámka"]);
  });

  it("orders tasks open first, by importance and due date, and counts what is due", async () => {
    const { care, clock, journal } = await practiceWithClients();
    const plain = await care.tasks.addTask({ clientId: null, text: "bežná bez termínu" });
    const late = await care.tasks.addTask({ clientId: ANNA, text: "po termíne", due: "2026-12-10" });
    const urgent = await care.tasks.addTask({ clientId: null, text: "naliehavá", priority: 3, due: "2026-12-13" });
    const soon = await care.tasks.addTask({ clientId: ANNA, text: "zajtra", due: "2026-12-14" });
    const done = await care.tasks.addTask({ clientId: null, text: "hotová", priority: 3 });
    clock.advanceMinutes(5);
    await care.tasks.setTaskDone(done, true);

    expect((await care.tasks.tasks()).map((task) => task.id)).toEqual([urgent, late, soon, plain, done]);
    expect(await care.tasks.openTaskCounts()).toEqual({ open: 4, urgent: 1, overdue: 1, due: 2 });
    expect(await care.tasks.clientTaskCount(ANNA)).toBe(2);

    await care.tasks.updateTask(plain, { text: "bežná, upravená", priority: 9 });
    expect((await care.items.row(plain)).priority).toBe(3);
    expect((await journal("care.task.update")).map((entry) => entry.detail)).toEqual(["text, dôležitosť"]);
    const refused = [
      [{ clientId: null, text: "  " }, "Napíšte úlohu."],
      [{ clientId: null, text: "x", priority: 4 }, "Dôležitosť zadajte od 1 do 3."],
      [{ clientId: null, text: "x", due: "13.12.2026" }, "Termín úlohy nie je platný."],
    ] as const;
    for (const [input, message] of refused) await expect(care.tasks.addTask(input)).rejects.toMatchObject({ message });

    await care.items.deleteItem(late);
    expect(await journal("care.delete")).toEqual([{ client_id: ANNA, detail: "úloha" }]);
  });

  it("keeps the personal journal practice-wide and pauses only active clients", async () => {
    const { practice, care, journal } = await practiceWithClients();
    const entry = await care.tasks.saveJournal({ date: "2026-12-13", text: "Supervízia pomohla." });
    await care.tasks.saveJournal({ id: entry, date: "2026-12-12", text: "Supervízia pomohla veľmi." });
    expect(await care.tasks.journal()).toMatchObject([{ date: "2026-12-12", body: { text: "Supervízia pomohla veľmi." } }]);
    await expect(care.tasks.saveJournal({ date: "2026-12-13", text: " " })).rejects.toMatchObject({ message: "Napíšte záznam." });
    expect(await journal("care.journal.update")).toEqual([{ client_id: null, detail: "" }]);

    await care.clients.setPaused(ANNA, true);
    expect(await care.clients.pausedOn(ANNA)).toBe("2026-12-13");
    await practice.clients.close(BORIS, "koniec");
    await expect(care.clients.setPaused(BORIS, true)).rejects.toMatchObject({ message: "Pauza sa dá dať len aktívnemu klientovi." });
  });

  it("writes items and pauses into the data document and reads them back sealed for their owners", async () => {
    const source = await practiceWithClients();
    const task = await source.care.tasks.addTask({ clientId: ANNA, text: "Poslať správu", due: "2026-12-20" });
    const quick = await source.care.tasks.addQuick("nezabudnúť");
    await source.care.cards.saveCard(BORIS, { reminder: "alergia na mačky" });
    await source.care.clients.setPaused(ANNA, true);
    const members = await careSection.exportData({ practice: source.practice, exportedAt: source.practice.stamp(), fileChunks: false });

    const target = await practiceWithClients();
    await target.practice.db.run("DELETE FROM clients WHERE id = ?", [BORIS]);
    const document = { format: "talvoris-data", version: 1, exportedAt: "2026-12-13T09:30", ...members } as const;
    await target.practice.db.exec("BEGIN");
    await careSection.importData({ practice: target.practice, tx: target.practice.db, document, chunkFolder: null });
    await target.practice.db.exec("COMMIT");

    expect(await target.care.tasks.tasks()).toMatchObject([{ id: task, client_id: ANNA, due: "2026-12-20", body: { text: "Poslať správu" } }]);
    expect(await target.care.tasks.quickNotes()).toMatchObject([{ id: quick, body: { text: "nezabudnúť" } }]);
    expect(await target.care.clients.pausedOn(ANNA)).toBe("2026-12-13");
    expect(await target.practice.db.all("SELECT id FROM care_items WHERE kind = 'card'")).toEqual([]);
  });
});
