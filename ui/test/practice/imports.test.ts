// Imports from other programs: everything of one import is written, or nothing.
import { describe, expect, it } from "vitest";
import { importTexts } from "../../src/practice/imports";
import { Practice } from "../../src/practice/practice";
import { hostMissing } from "../host";
import { practiceHosts, SettableClock } from "./practice-host";

describe.skipIf(hostMissing)("imports", () => {
  const start = practiceHosts();

  async function openPractice() {
    const { db, vault } = await start();
    return Practice.open(db, vault, new SettableClock(new Date(2026, 11, 13, 9, 30)));
  }

  it("imports records as finished notes tied to their imported sessions, with new clients", async () => {
    const practice = await openPractice();
    const known = await practice.clients.create({ first_name: "Eva", last_name: "Známa" });
    const count = await practice.imports.importRecords({
      clients: [{ key: "k1", first_name: "Jana", last_name: "Nová", guardian_name: "Mgr. Eva Nová", consent: true }],
      appointments: [{ key: "s1", client: "k1", start: "2025-05-06T10:00", minutes: 50, done: true }],
      records: [
        { client: "k1", kind: "note", date: "2025-05-06", text: "[Prenesené zo súboru] sedenie", appointment: "s1" },
        { client: known.id, kind: "anamnesis", date: "2025-04-01", text: "anamnéza" },
      ],
    });
    expect(count).toBe(2);
    const jana = (await practice.clients.list()).find((client) => client.last_name === "Nová")!;
    expect(jana).toMatchObject({ informed_how: "lumeko", guardian_name: "Mgr. Eva Nová", last_contact: "2025-05-06" });
    const [note] = await practice.notes.texts(jana.id);
    expect(note).toMatchObject({ finished: 1, kind: "note", text: "[Prenesené zo súboru] sedenie" });
    expect(await practice.db.all("SELECT status, kind, price_cents FROM appointments WHERE id = ?", [note!.appointment_id])).toEqual([
      { status: "done", kind: "individual", price_cents: 0 },
    ]);
    expect((await practice.journal())[0]).toMatchObject({ action: "import.notes", detail: "2 záznamov, 1 termínov, 1 nových klientov" });
  });

  it.each([
    [{ records: [{ client: "k1", kind: "note" as const, date: "", text: "x" }] }, importTexts.recordDate],
    [{ appointments: [{ client: "k1", start: "2025-05-06 10:00", minutes: 50, done: false }] }, importTexts.start],
    [{ appointments: [{ client: "k1", start: "2025-05-06T10:00", minutes: 601, done: false }] }, importTexts.minutes],
    [{ records: [{ client: "nikto", kind: "note" as const, date: "2025-05-06", text: "x" }] }, "Klient neexistuje."],
  ])("imports nothing of a batch with a fault (%#)", async (fault, message) => {
    const practice = await openPractice();
    const batch = {
      clients: [{ key: "k1", first_name: "Jana", last_name: "Nová" }],
      appointments: [],
      records: [{ client: "k1", kind: "note" as const, date: "2025-05-06", text: "dobrý" }],
      ...fault,
    };
    await expect(practice.imports.importRecords(batch)).rejects.toMatchObject({ message });
    expect(await practice.db.all("SELECT count(*) AS n FROM clients UNION ALL SELECT count(*) FROM notes UNION ALL SELECT count(*) FROM journal", [])).toEqual([
      { n: 0 },
      { n: 0 },
      { n: 0 },
    ]);
  });

  it("imports clients and appointments with the counts in the practice's words", async () => {
    const practice = await openPractice();
    await practice.writeSettings({ mode: "school" });
    expect(await practice.imports.importClients([{ first_name: "A", last_name: "B" }, { first_name: "C", last_name: "D" }])).toBe(2);
    const pupil = (await practice.clients.list())[0]!;
    await practice.imports.importAppointments(
      [{ key: "n", first_name: "E", last_name: "F" }],
      [
        { client: pupil.id, start: "2026-12-20T08:00", minutes: 45, done: false },
        { client: "n", start: "2026-12-21T08:00", minutes: 45, done: false },
      ],
    );
    expect((await practice.journal()).filter((entry) => entry.action.startsWith("import.")).map((entry) => entry.detail)).toEqual([
      "2 termínov, 1 nových klientov",
      "2 žiakov",
    ]);
  });
});
