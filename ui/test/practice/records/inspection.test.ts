// The read-only inspection against the real core: every writing operation of
// the practice is refused in one place, the scope hides other clients, and
// only the records password ends it.
import { describe, expect, it } from "vitest";
import { READ_ONLY_MESSAGE } from "../../../src/practice/errors";
import type { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { PASSWORD } from "../practice-host";
import { recordsPractices } from "./records-host";

type Ids = { jana: string; peter: string };

// Every writing operation of the practice, each with input it would accept outside an inspection.
const WRITES: [string, (practice: Practice, ids: Ids) => Promise<unknown>][] = [
  ["create a client", (p) => p.clients.create({ first_name: "Eva", last_name: "Nová" })],
  ["update a client", (p, { jana }) => p.clients.update(jana, { first_name: "Jana", last_name: "Iná" })],
  ["close a client", (p, { peter }) => p.clients.close(peter, "koniec")],
  ["reopen a client", (p, { peter }) => p.clients.reopen(peter)],
  ["delete a client", (p, { peter }) => p.clients.delete(peter)],
  ["touch the last contact", (p, { peter }) => p.clients.touchContact(peter, "2026-12-13")],
  ["save a note", (p, { jana }) => p.notes.save({ client_id: jana, kind: "note", date: "2026-12-13", text: "x", finished: false })],
  ["keep a note draft", (p) => p.notes.saveDraft("N1", { text: "x", date: "2026-12-13", reason: "" })],
  ["create an appointment", (p, { jana }) => p.calendar.appointments.create({ client_id: jana, start: "2026-12-20T10:00", minutes: 50 })],
  ["mark an appointment", (p) => p.calendar.appointments.setStatus("A1", "no_show")],
  ["delete an appointment", (p) => p.calendar.appointments.delete("A1")],
  ["add to the waiting list", (p, { peter }) => p.calendar.waitlist.add(peter)],
  ["save settings", (p) => p.saveSettings({ first_name: "Iná" })],
  ["switch a feature", (p) => p.setFeature("calendar.next", false)],
  ["reset program settings", (p) => p.resetProgramSettings()],
  ["choose the mode", (p) => p.setMode("school")],
  ["extend retention", (p, { jana }) => p.retention.extend(jana, "2040-01-01", "súd")],
  ["no retention", (p, { jana }) => p.privacy.setNoRetention(jana, true, "koučing")],
  ["erasure request", (p, { jana }) => p.privacy.requestErasure(jana, null)],
  ["lift a restriction", (p, { jana }) => p.privacy.lift(jana, "dôvod")],
  ["open a restricted client", (p, { jana }) => p.privacy.open(jana, "súd")],
  ["erase a client", (p, { peter }) => p.privacy.erase(peter)],
  ["add a GDPR request", (p, { jana }) => p.gdpr.add({ kind: "access", received_on: "2026-12-01", client_id: jana, requester: "" })],
  ["issue an extract", (p, { jana }) => p.extract(jana, { noteIds: ["N1"], recipient: "Jana osobne" })],
  ["save a register record", (p, { jana }) => p.register.save(registerInput(jana))],
  ["mark records transcribed", (p) => p.register.markTranscribed(["R1"], true)],
  ["save education", (p) => p.education.save({ kind: "supervision", date: "2026-12-01", title: "", hours: 2, credits: 0, person: "", note: "" })],
  ["mark the chamber fee paid", (p) => p.duties.setChamberFeePaid(2026, "2026-12-01")],
  ["track a duty", (p) => p.duties.trackDuty("insurance", true)],
  ["write a table directly", (p) => p.db.run("UPDATE clients SET first_name = 'X'")],
  ["write in a transaction", (p) => p.db.exec("DELETE FROM appointments")],
];

function registerInput(clientId: string) {
  return {
    date: "2026-12-01",
    employee: "A",
    client_id: clientId,
    activity: "counselling",
    subkind: "",
    minutes: 50,
    form: "individual" as const,
    group_ids: [],
    participants: 0,
    kindergarten: false,
    co_worker: "",
    reason: "dôvod",
    level: 3 as const,
    appointment_id: null,
    note_id: null,
  };
}

describe.skipIf(hostMissing)("inspection", () => {
  const start = recordsPractices();

  it("refuses every writing operation while it runs, and changes nothing", async () => {
    const { practice, jana, peter, db } = await start();
    await practice.startInspection({ by: "znalec: Ing. Kováč", basis: "uznesenie súdu", clientIds: null });
    const before = await db.all("SELECT * FROM clients ORDER BY id", []);

    const outcomes = [];
    for (const [name, write] of WRITES) {
      const outcome = await write(practice, { jana: jana.id, peter: peter.id }).then(
        () => "done",
        (error: Error) => error.message,
      );
      outcomes.push([name, outcome]);
    }

    expect(outcomes).toEqual(WRITES.map(([name]) => [name, READ_ONLY_MESSAGE]));
    expect(await db.all("SELECT * FROM clients ORDER BY id", [])).toEqual(before);
    await expect(practice.startInspection({ by: "x", basis: "y", clientIds: null })).rejects.toThrow("Režim pre kontrolu už je zapnutý.");

    // What the program records itself still writes: a backup's date, and the journal of reading and reports.
    await practice.writeSettings({ last_backup: "2026-12-13T09:05" });
    await practice.activityReport(jana.id);
    const [last] = await db.all<{ action: string }>("SELECT action FROM journal ORDER BY id DESC LIMIT 1", []);
    expect([practice.current.last_backup, last?.action]).toEqual(["2026-12-13T09:05", "report.activity"]);
  });

  it("ends only with the records password, and the journal keeps both ends", async () => {
    const { practice } = await start();
    await practice.startInspection({ by: "orgán dohľadu (kontrola)", basis: "písomná žiadosť", clientIds: null });

    await expect(practice.endInspection("")).rejects.toThrow("Zadajte heslo k záznamom.");
    await expect(practice.endInspection("zlé heslo 123")).rejects.toMatchObject({ code: "wrong-password" });
    expect(practice.inspection).not.toBeNull();
    await practice.endInspection(PASSWORD);

    expect(practice.inspection).toBeNull();
    const journal = await practice.db.all<{ action: string; detail: string }>("SELECT action, detail FROM journal WHERE action LIKE 'inspection.%' ORDER BY id");
    expect(journal).toEqual([
      { action: "inspection.start", detail: "kto: orgán dohľadu (kontrola) · základ: písomná žiadosť · rozsah: všetci klienti, len čítanie" },
      { action: "inspection.end", detail: "od 2026-12-13T09:00" },
    ]);
    await practice.clients.create({ first_name: "Eva", last_name: "Nová" });
  });

  it("shows only the clients of its scope", async () => {
    const { practice, jana, peter } = await start();
    await expect(practice.startInspection({ by: "x", basis: "y", clientIds: [] })).rejects.toThrow("Vyberte aspoň jedného klienta.");
    await expect(practice.startInspection({ by: "", basis: "y", clientIds: null })).rejects.toThrow("Uveďte, kto nahliada.");
    await practice.startInspection({ by: "súd", basis: "uznesenie", clientIds: [jana.id] });

    expect((await practice.clients.list("all")).map((c) => c.id)).toEqual([jana.id]);
    expect(await practice.clients.client(peter.id)).toBeNull();
    expect((await practice.journal()).every((entry) => entry.client_id === jana.id)).toBe(true);
    const clientEntries = await practice.journal(jana.id);
    expect(clientEntries.map((entry) => entry.action)).toContain("inspection.client");
  });
});
