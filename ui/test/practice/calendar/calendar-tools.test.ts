// Blocks and absences, the next free start, breaks, workload, the waiting
// list, the work statement, calendar files, the import and the data section.
import { describe, expect, it } from "vitest";
import { agendaSection, calendarSection } from "../../../src/practice/calendar/data-section";
import { statementCsv, periodDays } from "../../../src/practice/calendar/work-statement";
import { statementPage, statementTotals } from "../../../src/practice/calendar/work-statement-page";
import { transaction } from "../../../src/practice/connection";
import type { DataDocument } from "../../../src/practice/data-document/section";
import { hostMissing } from "../../host";
import { oracleStarts } from "./ics-oracle";
import { calendarPractices, journalActions } from "./calendar-host";

describe.skipIf(hostMissing)("calendar tools", () => {
  const open = calendarPractices();

  it.each([
    [{ kind: "nap", from: "2026-03-02" }, "Neznámy druh."],
    [{ kind: "sick", from: "2026-03-05", to: "2026-03-02" }, "Zadajte dni od – do."],
    [{ kind: "vacation", from: "2026-01-01", to: "2027-01-02" }, "Vyhradiť sa dá najviac jeden rok naraz – rozdeľte obdobie."],
    [{ kind: "block", start: "2026-03-02T10:00", stop: "2026-03-02T10:00" }, "Zadajte čas od – do."],
  ])("refuses the block %j", async (input, message) => {
    const { calendar } = await open();
    await expect(calendar.blocks.create(input as never)).rejects.toThrow(message);
  });

  it("handles a sick week: offers distinct free times after it, moves and cancels, and knows when the practice is back", async () => {
    const { practice, calendar, jana, peter } = await open();
    const a = await calendar.appointments.create({ client_id: jana.id, start: "2026-03-03T08:00", minutes: 50 });
    const b = await calendar.appointments.create({ client_id: peter.id, start: "2026-03-04T09:00", minutes: 50 });
    const c = await calendar.appointments.create({ client_id: peter.id, start: "2026-03-05T09:00", minutes: 50 });
    const sick = await calendar.blocks.create({ kind: "sick", from: "2026-03-02", to: "2026-03-06" });
    expect(sick).toMatchObject({ start: "2026-03-02T00:00", stop: "2026-03-07T00:00", all_day: 1 });
    expect(await calendar.blocks.absentUntil("2026-03-03")).toBe("2026-03-07");
    expect(await calendar.blocks.absentUntil("2026-03-09")).toBeNull();
    await practice.db.run("UPDATE clients SET prefs = ? WHERE id = ?", [JSON.stringify({ times: [{ day: 3, from: "13:00", to: "15:00" }] }), peter.id]);
    const offers = await calendar.absences.offers(sick);
    expect(offers[1]!.times[0]).toBe("2026-03-11T13:00");
    expect(offers.map((offer) => offer.appointment.id)).toEqual([a.id, b.id, c.id]);
    const offered = offers.flatMap((offer) => offer.times);
    expect(new Set(offered).size).toBe(offered.length);
    expect(offered.every((start) => start >= "2026-03-09T08:00")).toBe(true);
    const result = await calendar.absences.apply(
      new Map([
        [a.id, { action: "move", start: offers[0]!.times[0]! }],
        [b.id, { action: "cancel" }],
        [c.id, { action: "keep" }],
      ]),
      () => "Peter Malý",
    );
    expect(result).toMatchObject({ moved: 1, cancelled: 1, failures: [] });
    expect((await calendar.appointments.appointment(a.id))!.start).toBe(offers[0]!.times[0]);
    expect((await calendar.appointments.appointment(b.id))!.status).toBe("cancelled");
    expect(await journalActions(practice)).toContain("absence.apply presunuté 1, zrušené 1");
  });

  it("finds the next free start after the break and warns of a missing break and a full day", async () => {
    const { practice, calendar, jana } = await open(new Date(2026, 2, 2, 7, 0));
    const first = await calendar.appointments.create({ client_id: jana.id, start: "2026-03-02T08:00", minutes: 50 });
    const next = await calendar.freeTimes.nextFreeStart("2026-03-02");
    expect(next.start).toBe("2026-03-02T09:00");
    expect(next.after?.id).toBe(first.id);
    expect((await calendar.freeTimes.breakConflicts("2026-03-02T08:55", 50, 10)).map((row) => row.id)).toEqual([first.id]);
    expect(await calendar.freeTimes.breakConflicts("2026-03-02T09:00", 50, 10)).toEqual([]);
    expect(await calendar.freeTimes.nextFreeStart("2026-03-07")).toEqual({ start: "2026-03-09T08:00", after: null });
    await practice.saveSettings({ care: JSON.stringify({ load_day: 1 }) });
    expect(await calendar.freeTimes.workload("2026-03-02T12:00")).toEqual({ day: 2, week: 2, overLimit: true });
    expect(await calendar.freeTimes.workload("2026-03-03T12:00")).toEqual({ day: 1, week: 2, overLimit: false });
  });

  it("checks and stores the work settings", async () => {
    const { calendar } = await open();
    const week = [{ from: "9:00", to: "17:00" }, null, null, null, null, null, null];
    await expect(calendar.saveWork({ hours: [{ from: "17:00", to: "9:00" }, ...week.slice(1)], reserved: [], breakMinutes: 10, workplaces: [] })).rejects.toThrow(
      "Pracovný čas zadajte ako od – do (napr. 8:00 – 16:00).",
    );
    await expect(calendar.saveWork({ hours: week, reserved: [], breakMinutes: 121, workplaces: [] })).rejects.toThrow("Prestávku zadajte od 0 do 120 minút.");
    const place = { id: "w1", name: "", address: "", access: "" as const, note: "", map: "" };
    await expect(calendar.saveWork({ hours: week, reserved: [], breakMinutes: 10, workplaces: [place] })).rejects.toThrow("Každé pracovisko potrebuje názov.");
    await expect(calendar.saveWork({ hours: week, reserved: [], breakMinutes: 10, workplaces: [{ ...place, name: "A", map: "javascript:x" }] })).rejects.toThrow(
      "Odkaz na mapu musí začínať https://",
    );
    await calendar.saveWork({ hours: week, reserved: [{ day: 0, from: "9:00", to: "10:00" }], breakMinutes: 15, workplaces: [{ ...place, name: "Centrum" }] });
    expect(calendar.work.hours[0]).toEqual({ from: "09:00", to: "17:00" });
    expect(calendar.work.reserved).toEqual([{ day: 0, from: "09:00", to: "10:00" }]);
    expect(calendar.work.breakMinutes).toBe(15);
  });

  it("keeps one open waiting-list entry per client", async () => {
    const { calendar, jana, peter } = await open();
    const entry = await calendar.waitlist.add(jana.id, "len utorky");
    expect((await calendar.waitlist.add(jana.id, "iné")).id).toBe(entry.id);
    await calendar.waitlist.add(peter.id);
    expect((await calendar.waitlist.list()).map((row) => row.last_name)).toEqual(["Nová", "Malý"]);
    await calendar.waitlist.close(jana.id);
    expect(await calendar.waitlist.waiting(jana.id)).toBe(false);
    await expect(calendar.waitlist.add(peter.id, "x".repeat(201))).rejects.toThrow("Poznámka môže mať najviac 200 znakov.");
  });

  it("writes the work statement as CSV tables and as a printed page", async () => {
    const { practice, calendar, jana, peter } = await open();
    const done = async (client: string, start: string, minutes: number, kind = "individual") =>
      calendar.appointments.setStatus((await calendar.appointments.create({ client_id: client, start, minutes, kind })).id, "done");
    await done(jana.id, "2026-03-02T10:00", 50);
    await done(peter.id, "2026-03-03T10:00", 90, "couple");
    await done(jana.id, "2026-03-31T10:00", 50);
    const noShow = await calendar.appointments.create({ client_id: peter.id, start: "2026-03-04T10:00", minutes: 50 });
    await calendar.appointments.setStatus(noShow.id, "no_show");
    await done(jana.id, "2026-04-01T10:00", 50);
    const statement = await calendar.workStatement("2026-03-01", "2026-03-31", true);
    expect(statement).toMatchObject({ sessions: 3, minutes: 190, noShows: 1, cancelled: 0, fileName: "pracovny-vykaz-2026-03-01-2026-03-31" });
    expect(statementCsv(statement)).toBe(
      "\uFEFFSúhrn\r\nPracovný výkaz;2026-03-01 – 2026-03-31\r\nUskutočnené sedenia;3\r\nOdpracovaný čas (hod.);3,17\r\nNeprišiel;1\r\nZrušené;0\r\n" +
        "\r\nPodľa druhu\r\nDruh činnosti;Sedenia;Minúty;Hodiny\r\nindividual;2;100;1,67\r\npárové;1;90;1,5\r\n" +
        "\r\nPodľa skupiny\r\nSkupina;Sedenia;Minúty;Hodiny\r\nbez skupiny;3;190;3,17\r\n" +
        "\r\nPodľa klienta\r\nKlient;Skupina;Sedenia;Minúty;Hodiny\r\nMalý Peter;bez skupiny;1;90;1,5\r\nNová Jana;bez skupiny;2;100;1,67\r\n",
    );

    await practice.saveSettings({ first_name: "Mária", last_name: "<b>Psychologička</b>", address: "Hlavná 1, Žilina" });
    const page = statementPage({ statement, practitioner: practice.current, words: practice.words, today: "2026-04-02", health: true });
    expect(page).toContain("<h1>Pracovný výkaz 1. 3. 2026 – 31. 3. 2026</h1>");
    expect(page).toContain("<p>Mária &lt;b&gt;Psychologička&lt;/b&gt;<br>Hlavná 1, Žilina</p>");
    expect(page).toContain("<p><strong>3 uskutočnených sedení · 3 h 10 min · neprišiel 1×</strong></p>");
    expect(page).toContain("<h2>Podľa druhu</h2>\n<table><thead><tr><th>Druh činnosti</th><th>Sedenia</th><th>Minúty</th><th>Hodiny</th></tr></thead>");
    expect(page).toContain("<tr><td>Nová Jana</td><td>bez skupiny</td><td>2</td><td>100</td><td>1,67</td></tr>");
    expect(page).not.toContain("<h2>Súhrn</h2>");
    expect(page).toContain("Vyhotovené 2. 4. 2026 aplikáciou Talvoris – len z termínov, bez obsahu zápisov.");
    expect(page).toContain("Vytlačené 2. 4. 2026 z aplikácie Talvoris. Dôverné – obsahuje údaje o zdraví (zák. 242/2025 Z. z.).");
    await practice.setMode("school");
    const school = practice.words;
    expect(statementTotals({ ...statement, noShows: 0, cancelled: 2 }, school)).toBe("3 uskutočnených stretnutí · 3 h 10 min · zrušené 2×");
    expect(statementPage({ statement, practitioner: practice.current, words: school, today: "2026-04-02", health: false })).toContain("bez obsahu záznamov.");
  });

  it.each([
    ["this-month", "2026-03-15", "2026-03-01", "2026-03-31"],
    ["last-month", "2026-01-15", "2025-12-01", "2025-12-31"],
    ["this-year", "2026-03-15", "2026-01-01", "2026-12-31"],
    ["school-year", "2026-03-15", "2025-09-01", "2026-08-31"],
    ["school-year", "2026-09-01", "2026-09-01", "2027-08-31"],
  ] as const)("period %s on %s", (period, today, from, to) => {
    expect(periodDays(period, today)).toEqual({ from, to });
  });

  it("downloads a series as one file and invites the guardian, not the child", async () => {
    const { practice, calendar } = await open();
    const child = await practice.clients.create({
      first_name: "Šimon",
      last_name: "Žiak",
      birth_date: "2015-05-05",
      email: "simon@example.sk",
      guardian_name: "Eva Žiaková",
      guardian_email: "eva@example.sk",
    });
    await practice.saveSettings({ first_name: "Mária", last_name: "Psychologička", online_email: "maria@example.sk\r\nATTENDEE:mailto:x@y.sk" });
    const { appointments } = await calendar.series.create({ client_id: child.id, start: "2026-03-31T16:00", minutes: 50 }, { freq: "monthly", count: 3 });
    const file = await calendar.files.icsFile(appointments[0]!.id, child);
    expect(file.name).toBe("terminy-2026-03-31-SZ.ics");
    expect(file.text).toContain("SUMMARY:Termín – Š. Ž.\r\n");
    expect(file.text).toContain("RRULE:FREQ=MONTHLY;BYDAY=-1TU;COUNT=3\r\n");
    expect(oracleStarts(file.text)).toEqual(["2026-03-31T16:00", "2026-04-28T16:00", "2026-05-26T16:00"]);
    const invitation = (await calendar.files.invitation(appointments[0]!.id, (await practice.clients.client(child.id))!))!;
    expect(invitation.to).toBe("eva@example.sk");
    const unfolded = invitation.file.text.replaceAll("\r\n ", "");
    expect(unfolded).toContain("ATTENDEE;ROLE=REQ-PARTICIPANT;PARTSTAT=NEEDS-ACTION;RSVP=FALSE:mailto:eva@example.sk\r\n");
    expect(unfolded).not.toContain("simon@");
    expect(unfolded).not.toContain("ORGANIZER");
    expect(unfolded).not.toContain("x@y.sk");
    expect(invitation.subject).toBe("Dohodnuté termíny – raz za mesiac o 16:00");
    expect(invitation.body).toContain("– 28. 4. 2026 o 16:00");
  });

  it("imports chosen candidates, matching clients and creating a new one once", async () => {
    const { practice, calendar, jana } = await open();
    await calendar.appointments.create({ client_id: jana.id, start: "2026-03-10T09:00", minutes: 50 });
    const file = [
      "BEGIN:VCALENDAR",
      ...[
        ["a", "Jana Nová", "20260310T090000", "PT50M"],
        ["b", "Jana Nová", "20260317T090000", "PT50M"],
        ["c", "Karol Nový klient", "20260318T090000", "PT1H"],
        ["d", "Karol Nový klient", "20260325T090000", "PT1H"],
        ["e", "Obed", "20260318T120000", "PT12H"],
        ["f", "Jana Nová", "20260220T090000", "PT50M"],
      ].flatMap(([uid, summary, start, duration]) => ["BEGIN:VEVENT", `UID:${uid}`, `SUMMARY:${summary}`, `DTSTART:${start}`, `DURATION:${duration}`, "END:VEVENT"]),
      "END:VCALENDAR",
    ].join("\r\n");
    const { candidates } = await calendar.icsImport.candidates(file, "Europe/Bratislava");
    expect(candidates.map((c) => [c.occurrence.start, c.clientId === jana.id, c.duplicate, c.past, c.skip])).toEqual([
      ["2026-02-20T09:00", true, false, true, null],
      ["2026-03-10T09:00", true, true, false, null],
      ["2026-03-17T09:00", true, false, false, null],
      ["2026-03-18T09:00", false, false, false, null],
      ["2026-03-18T12:00", false, false, false, "dĺžka mimo 5 až 600 minút"],
      ["2026-03-25T09:00", false, false, false, null],
    ]);
    expect(candidates[3]!.proposed).toEqual({ first_name: "Karol", last_name: "Nový" });
    await expect(calendar.icsImport.importChosen([{ candidate: candidates[3]!, client: { first_name: "Karol", last_name: "" } }], false)).rejects.toThrow(
      "Pri termíne „Karol Nový klient“ vyplňte meno a priezvisko nového klienta.",
    );
    const pick = (index: number) => ({ candidate: candidates[index]!, client: candidates[index]!.clientId !== null ? { id: candidates[index]!.clientId! } : candidates[index]!.proposed! });
    expect(await calendar.icsImport.importChosen([pick(0), pick(2), pick(3), pick(5)], true)).toBe(4);
    const karol = (await practice.clients.list()).filter((client) => client.first_name === "Karol");
    expect(karol).toHaveLength(1);
    expect((await calendar.appointments.ofClient(karol[0]!.id)).length).toBe(2);
    expect((await calendar.appointments.ofClient(jana.id)).map((row) => [row.start, row.status])).toEqual([
      ["2026-03-17T09:00", "planned"],
      ["2026-03-10T09:00", "planned"],
      ["2026-02-20T09:00", "done"],
    ]);
  });

  it("proposes the next session a week later, or two when a week later is taken", async () => {
    const { calendar, jana, peter } = await open();
    const session = await calendar.appointments.create({ client_id: jana.id, start: "2026-03-02T10:00", minutes: 50 });
    expect((await calendar.nextStep(session.id))?.nextStart).toBe("2026-03-09T10:00");
    await calendar.appointments.create({ client_id: peter.id, start: "2026-03-09T10:30", minutes: 50 });
    expect((await calendar.nextStep(session.id))?.nextStart).toBe("2026-03-16T10:00");
    await calendar.appointments.create({ client_id: jana.id, start: "2026-03-20T10:00", minutes: 50 });
    expect(await calendar.nextStep(session.id)).toBeNull();
  });

  it("carries the calendar's tables out of and back into the data document", async () => {
    const { calendar, jana, db, practice } = await open();
    await calendar.series.create({ client_id: jana.id, start: "2026-03-02T10:00", minutes: 50 }, { freq: "weekly", count: 3 });
    await calendar.blocks.create({ kind: "vacation", from: "2026-07-01", to: "2026-07-10" });
    await calendar.waitlist.add(jana.id);
    const context = { practice, exportedAt: practice.stamp(), fileChunks: false };
    const exported = async () => ({ ...(await calendarSection.exportData(context)), ...(await agendaSection.exportData(context)) });
    const section = await exported();
    const appointments = (section["appointments"] as object[]).map((row) => ({ ...row, "x); DROP TABLE clients; --": 1 }));
    const document = { format: "talvoris-data", version: 1, exportedAt: context.exportedAt, ...section, appointments } as DataDocument;
    await transaction(practice.db, async (tx) => {
      for (const table of ["freed_slots", "messages", "waitlist", "blocks", "center_cancelled", "center_pending", "appointments", "series"]) {
        await tx.run(`DELETE FROM ${table}`);
      }
      await calendarSection.importData({ practice, tx, document, chunkFolder: null });
      await agendaSection.importData({ practice, tx, document, chunkFolder: null });
    });
    expect(await exported()).toEqual(section);
    expect((await db.all("SELECT count(*) AS n FROM clients", []))[0]).toEqual({ n: 2 });
  });
});
