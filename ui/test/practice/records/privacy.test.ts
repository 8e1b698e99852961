// Retention wired into deletion, and restriction of processing: a
// restricted client vanishes from every place a client can appear.
import { describe, expect, it } from "vitest";
import { coreNotesSearch } from "../../../src/practice/core-ports";
import { Practice } from "../../../src/practice/practice";
import { searchableClients } from "../../../src/practice/search/searchable-clients";
import { NO_FILTERS, searchQuery } from "../../../src/practice/search/notes-search";
import { hostMissing } from "../../host";
import { recordsPractices } from "./records-host";

// Every place that lists clients or their records, as the ids of the clients it shows.
const PLACES: [string, (practice: Practice, id: string) => Promise<boolean>][] = [
  ["client list", async (p, id) => (await p.clients.list("all")).some((c) => c.id === id)],
  ["client card", async (p, id) => (await p.clients.client(id)) !== null],
  ["command palette (its client list)", async (p, id) => (await p.clients.list("all")).some((c) => c.id === id)],
  ["calendar week", async (p, id) => (await p.calendar.appointments.between("2024-01-01T00:00", "2027-01-01T00:00")).some((a) => a.client_id === id)],
  ["client's appointments", async (p, id) => (await p.calendar.appointments.ofClient(id)).length > 0],
  ["notes of the client", async (p, id) => (await p.notes.list(id)).length > 0],
  ["journal view", async (p, id) => (await p.journal()).some((e) => e.client_id === id)],
  ["client's journal", async (p, id) => (await p.journal(id)).length > 0],
  ["journal export", async (p, id) => (await p.journalCsv()).includes(id)],
  ["work statement export", async (p) => (await p.calendar.workStatement("2024-02-01", "2024-03-31", true)).sessions > 0],
  ["completeness", async (p, id) => (await p.completeness.findings()).some((f) => f.clientId === id)],
  ["register", async (p, id) => (await p.register.ofClient(id)).length > 0],
  ["GDPR requests", async (p, id) => (await p.gdpr.all()).some((r) => r.client_id === id)],
];

describe.skipIf(hostMissing)("retention and deletion", () => {
  const start = recordsPractices();

  it("keeps a client last seen on 29 February 2024 until 28 February 2034 and refuses deleting them", async () => {
    const { practice, jana, peter } = await start();
    expect(await practice.retention.retentionOf(jana.id)).toMatchObject({ state: "running", until: "2034-02-28" });
    await expect(practice.clients.delete(jana.id)).rejects.toThrow(/^Dokumentáciu treba uchovávať do 28\. 2\. 2034 \(10 rokov/);
    await expect(practice.privacy.erase(jana.id)).rejects.toThrow("Dokumentáciu treba uchovávať do 28. 2. 2034 – výmaz až potom.");

    await practice.clients.delete(peter.id);
    const [entry] = await practice.db.all<{ detail: string }>("SELECT detail FROM journal WHERE action = 'client.delete'");
    expect(entry?.detail).toBe("bez činnosti");
  });

  it("deletes once the period ended, and lists it among the retention findings before", async () => {
    const { practice, jana, clock } = await start();
    clock.set(new Date(2033, 11, 15, 9, 0));
    expect(await practice.retention.due()).toMatchObject([{ clientId: jana.id, state: "soon", until: "2034-02-28" }]);
    expect((await practice.completeness.findings()).filter((f) => f.kind === "retention").map((f) => f.clientId)).toEqual([jana.id]);
    await expect(practice.retention.extend(jana.id, "2033-01-01", "súd")).rejects.toThrow("Dátum musí byť v budúcnosti.");
    await expect(practice.retention.extend(jana.id, "2035-01-01", " ")).rejects.toThrow("Uveďte dôvod dlhšieho uchovania.");
    clock.set(new Date(2034, 2, 1, 9, 0));
    await practice.clients.delete(jana.id);
    const [entry] = await practice.db.all<{ detail: string }>("SELECT detail FROM journal WHERE action = 'client.delete'");
    expect(entry?.detail).toBe("lehota skončila 28. 2. 2034");
  });

  it("counts a centre's period from 1 January of the year after the last contact", async () => {
    const { practice, peter } = await start("cpp");
    await practice.clients.touchContact(peter.id, "2024-06-10");
    expect(await practice.retention.retentionOf(peter.id)).toMatchObject({ until: "2035-01-01" });
  });
});

describe.skipIf(hostMissing)("restriction of processing", () => {
  const start = recordsPractices();

  async function restricted() {
    const started = await start();
    const { practice, jana } = started;
    await practice.notes.save({ client_id: jana.id, kind: "note", date: "2024-02-29", text: "Pánik v obchode.", finished: false });
    await practice.register.save({
      date: "2024-02-29", employee: "A", client_id: jana.id, activity: "diagnostics", subkind: "", minutes: 50, form: "individual",
      group_ids: [], participants: 0, kindergarten: false, co_worker: "", reason: "dôvod", level: 3, appointment_id: "A1", note_id: null,
    });
    const request = await practice.gdpr.add({ kind: "erasure", received_on: "2026-12-10", client_id: jana.id, requester: "" });
    return { ...started, request };
  }

  it("shows the client in every place before, and in none after the restriction", async () => {
    const { practice, jana, request } = await restricted();
    const before = await Promise.all(PLACES.map(async ([name, shows]) => [name, await shows(practice, jana.id)]));
    expect(before).toEqual(PLACES.map(([name]) => [name, true]));

    const answer = await practice.privacy.requestErasure(jana.id, request.id);
    expect(answer).toMatchObject({ action: "restrict", until: "2034-02-28" });

    const after = await Promise.all(PLACES.map(async ([name, shows]) => [name, await shows(practice, jana.id)]));
    expect(after).toEqual(PLACES.map(([name]) => [name, false]));
  });

  it("stays restricted after the program starts again, and an opening does not outlive the session", async () => {
    const { practice, jana, request, db, clock } = await restricted();
    await practice.privacy.requestErasure(jana.id, request.id);
    await practice.privacy.open(jana.id, "žiadosť o výpis");
    const again = await Practice.open(db, practice.vault, clock);
    expect(await again.clients.client(jana.id)).toBeNull();
    expect((await again.clients.list("all")).map((client) => client.id)).not.toContain(jana.id);
  });

  it("keeps the restricted client's notes out of the search screen's list", async () => {
    const { practice, jana, request, host, db } = await restricted();
    await practice.privacy.requestErasure(jana.id, request.id);
    const search = coreNotesSearch((name, args) => host.invoke(name, args));
    const allowed = await searchableClients(db, await practice.clients.list("all"), "all");
    expect(allowed).not.toContain(jana.id);
    expect((await search(searchQuery("panik", NO_FILTERS, allowed))).total).toBe(0);
  });

  it("answers with the letter, opens for the session with a reason, hides again on close, and lifts", async () => {
    const { practice, jana, request } = await restricted();
    await practice.calendar.appointments.create({ client_id: jana.id, start: "2026-12-20T10:00", minutes: 50 });
    await expect(practice.privacy.requestErasure(jana.id, request.id)).rejects.toThrow("Klient má naplánované termíny – najprv ich zrušte.");
    await practice.db.run("DELETE FROM appointments WHERE start = '2026-12-20T10:00'");

    const answer = await practice.privacy.requestErasure(jana.id, request.id);
    expect(answer.action === "restrict" && answer.explanation.split("\n")).toEqual([
      "Vážená/ý Jana Nová,",
      "",
      "ďakujem za vašu žiadosť o vymazanie osobných údajov. Dokumentáciu o psychologickej činnosti mi zákon ukladá uchovávať do 28. 2. 2034 (zákon č. 242/2025 Z. z.; čl. 17 ods. 3 písm. b) GDPR), preto ju zatiaľ vymazať nemôžem.",
      "",
      expect.stringMatching(/^Odo dnes je spracúvanie vašich údajov obmedzené/),
      "",
      "Po 28. 2. 2034 dokumentáciu zlikvidujem – zahodím kľúč, ktorým je zašifrovaná, takže nebude čitateľná nikde, ani v zálohách.",
    ]);

    await expect(practice.privacy.open(jana.id, "")).rejects.toThrow("Uveďte dôvod otvorenia (napr. žiadosť súdu, výpis podľa § 15).");
    await practice.privacy.open(jana.id, "žiadosť o výpis");
    expect(await practice.clients.client(jana.id)).not.toBeNull();
    practice.privacy.close(jana.id);
    expect(await practice.clients.client(jana.id)).toBeNull();

    await expect(practice.privacy.lift(jana.id, "")).rejects.toThrow("Uveďte dôvod.");
    await practice.privacy.lift(jana.id, "omyl");
    expect(await practice.clients.client(jana.id)).not.toBeNull();
    const actions = await practice.db.all<{ action: string }>("SELECT action FROM journal WHERE action LIKE 'privacy.%' ORDER BY id");
    expect(actions.map((row) => row.action)).toEqual(["privacy.restrict", "privacy.open", "privacy.lift"]);
  });

  it("answers erase when the period has ended, and reports each stage once", async () => {
    const { practice, jana, peter, clock, request } = await restricted();
    expect(await practice.privacy.requestErasure(peter.id, null)).toEqual({ action: "erase", reason: "bez poskytnutej činnosti" });
    await practice.privacy.requestErasure(jana.id, request.id);
    clock.set(new Date(2034, 0, 1, 9, 0));
    expect((await practice.privacy.due()).map((due) => due.stage)).toEqual(["90"]);
    expect(await practice.privacy.due()).toEqual([]);
    clock.set(new Date(2034, 2, 1, 9, 0));
    expect((await practice.privacy.due()).map((due) => due.stage)).toEqual(["ended"]);
    await practice.privacy.erase(jana.id);
    expect(await practice.db.all("SELECT id FROM clients WHERE id = ?", [jana.id])).toEqual([]);
  });
});
