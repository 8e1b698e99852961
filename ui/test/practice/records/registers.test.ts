// GDPR requests, the register of activities, extracts and the
// practitioner's duties against the real core.
import { describe, expect, it } from "vitest";
import type { Practice } from "../../../src/practice/practice";
import { periodOf } from "../../../src/practice/register/register-period";
import { hostMissing } from "../../host";
import { recordsPractices } from "./records-host";
import { activityReportFileName, activityReportPdf } from "../../../src/practice/exports/pdf/activity-report-pdf";
import { inspectPdf, testFonts } from "../exports/pdf-fixture";
import { summaryPdf, transcriptionPdf } from "../../../src/practice/exports/pdf/register-pdf";
import { summaryLines } from "../../../src/practice/register/summary-file";

const journal = async (practice: Practice, prefix: string) =>
  (await practice.db.all<{ action: string; detail: string }>("SELECT action, detail FROM journal WHERE action LIKE ? ORDER BY id", [`${prefix}%`])).map(
    (row) => `${row.action} ${row.detail}`,
  );

describe.skipIf(hostMissing)("GDPR requests", () => {
  const start = recordsPractices();

  it("is due a month after receipt, clamped to February, and three months once extended", async () => {
    const { practice, jana } = await start();
    const request = await practice.gdpr.add({ kind: "access", received_on: "2026-01-31", client_id: jana.id, requester: "" });
    expect(request.due_on).toBe("2026-02-28");

    await expect(practice.gdpr.extend(request.id, " ")).rejects.toThrow("Uveďte dôvod predĺženia (zložitosť alebo počet žiadostí).");
    await practice.gdpr.extend(request.id, "počet žiadostí");
    await expect(practice.gdpr.extend(request.id, "znova")).rejects.toThrow("Lehota sa dá predĺžiť len raz.");
    const [extended] = await practice.gdpr.open();
    expect([extended?.due_on, extended?.extended, extended?.note]).toEqual(["2026-04-30", 1, "Predĺžené: počet žiadostí"]);

    await practice.gdpr.close(request.id, "done");
    await expect(practice.gdpr.close(request.id, "rejected")).rejects.toThrow("Žiadosť sa nenašla alebo je vybavená.");
    expect(await practice.gdpr.open()).toEqual([]);
    expect(await journal(practice, "gdpr.")).toEqual([
      "gdpr.request prístup k údajom (čl. 15)",
      "gdpr.extend počet žiadostí",
      "gdpr.close prístup k údajom (čl. 15): vybavené",
    ]);
  });

  it.each([
    [{ kind: "nic", received_on: "2026-01-01", client_id: null, requester: "Eva" }, "Neznámy druh žiadosti."],
    [{ kind: "access", received_on: "1. 1.", client_id: null, requester: "Eva" }, "Zadajte dátum prijatia."],
    [{ kind: "access", received_on: "2026-01-01", client_id: null, requester: " " }, "Vyberte klienta alebo zapíšte, kto žiada."],
  ])("refuses %j", async (input, message) => {
    const { practice } = await start();
    await expect(practice.gdpr.add(input)).rejects.toThrow(message);
  });
});

describe.skipIf(hostMissing)("register of activities", () => {
  const start = recordsPractices();

  it("drafts a diagnostics appointment with the child's last reason and level, and refuses a missing reason", async () => {
    const { practice, jana } = await start("cpp");
    await practice.saveSettings({ first_name: "Eva", last_name: "Horná", title_before: "Mgr." });
    const first = await practice.register.draftFromAppointment("A1");
    expect(first).toMatchObject({
      date: "2024-02-29",
      employee: "Mgr. Eva Horná",
      client_id: jana.id,
      activity: "diagnostics",
      minutes: 50,
      form: "individual",
      group_ids: [],
      reason: "",
      level: null,
      appointment_id: "A1",
    });
    await expect(practice.register.save(first)).rejects.toThrow("Doplňte dôvod návštevy.");
    await expect(practice.register.quickFromAppointment("A1")).resolves.toMatchObject({ record: null, missing: ["dôvod návštevy", "podporná úroveň (3 alebo 4)"] });

    await practice.register.save({ ...first, reason: "SZP", level: 4 });
    await practice.db.run(
      "INSERT INTO appointments (id, client_id, start, minutes, kind, status, created_at) VALUES ('A2', ?, '2024-03-07T10:00', 45, 'cpp-counselling', 'done', '2024-03-01T08:00')",
      [jana.id],
    );
    const second = await practice.register.draftFromAppointment("A2");
    expect(second).toMatchObject({ activity: "counselling", reason: "SZP", level: 4, minutes: 45 });
    expect((await practice.register.gaps("2024-02-01", "2024-03-31")).appointments.map((a) => a.id)).toEqual(["A2"]);
    const quick = await practice.register.quickFromAppointment("A2");
    expect(quick.missing).toEqual([]);
    expect((await practice.register.gaps("2024-02-01", "2024-03-31")).appointments).toEqual([]);
    expect(await practice.register.quickFromAppointment("A2")).toEqual({ record: null, missing: [] });
  });

  it("checks records, keeps the other children of a group, sums up and marks transcription", async () => {
    const { practice, jana, peter } = await start("cpp");
    const base = {
      date: "2026-03-02", employee: " B ", client_id: jana.id, activity: "prevention", subkind: "", minutes: 50, form: "group" as const,
      group_ids: [peter.id, jana.id, peter.id], participants: 12, kindergarten: false, co_worker: "", reason: "", level: null, appointment_id: null, note_id: null,
    };
    for (const [change, message] of [
      [{ date: "2026-02-30" }, "Deň výkonu nie je platný."],
      [{ minutes: 1441 }, "Trvanie zadajte v celých minútach (0 až 1440)."],
      [{ participants: -1 }, "Počet účastníkov zadajte od 0 do 1000."],
      [{ level: 2 }, "Do EvuPP sa zapisujú len výkony podpornej úrovne 3. a 4. stupňa."],
      [{ group_ids: ["nikto"] }, "Dieťa neexistuje."],
    ] as const) {
      await expect(practice.register.save({ ...base, ...(change as object) })).rejects.toThrow(message);
    }
    const saved = await practice.register.save(base);
    expect([saved.employee, JSON.parse(saved.group_ids)]).toEqual(["B", [peter.id]]);
    await practice.register.save({ ...base, form: "individual", kindergarten: true });

    const [summary] = await practice.register.summary("2026-03-01", "2026-04-01");
    expect(summary).toEqual({ employee: "B", children: 2, codes: { prevention: { count: 2, minutes: 100, individual: 1, group: 1, meetings: 4 } } });

    await practice.register.markTranscribed([saved.id], true);
    expect((await practice.register.get(saved.id))?.transcribed_at).toBe("2026-12-13T09:00");
    await practice.register.remove(saved.id);
    expect(await journal(practice, "evupp.")).toEqual([
      "evupp.save prevention",
      "evupp.save prevention",
      "evupp.transcribed 1 prepísaných",
      "evupp.delete 2026-03-02 prevention",
    ]);
  });
});

describe.skipIf(hostMissing)("register drafts from group activities", () => {
  const start = recordsPractices();

  it.each([
    ["prevention", "prevention"],
    ["depistage", "depistage"],
    ["crisis", "crisis"],
    ["intervention", "prevention"],
    ["other", "prevention"],
  ])("a meeting of a %s group is drafted as %s, in group form without a child", async (kind, activity) => {
    const { practice } = await start("cpp");
    await practice.saveSettings({ first_name: "Eva", last_name: "Horná" });
    const draft = practice.register.draftFromGroup({ kind, participants: 24 }, { date: "2026-03-02", minutes: 90 });
    expect(draft).toMatchObject({ date: "2026-03-02", employee: "Eva Horná", client_id: null, activity, minutes: 90, form: "group", participants: 24, group_ids: [] });
    const saved = await practice.register.save(draft);
    expect(practice.register.missing(saved)).toEqual([]);
  });
});

describe.skipIf(hostMissing)("register transcription and summary", () => {
  const start = recordsPractices();

  it("names the children in the table, leaves out restricted ones, and logs the table leaving the program", async () => {
    const { practice, jana, peter } = await start("cpp");
    const base = {
      date: "2026-03-02", employee: "Eva", client_id: jana.id, activity: "therapy", subkind: "", minutes: 50, form: "group" as const,
      group_ids: [peter.id], participants: 0, kindergarten: false, co_worker: "", reason: "SZP", level: 3 as const, appointment_id: null, note_id: null,
    };
    await practice.register.save(base);
    await practice.register.save({ ...base, date: "2026-03-31", client_id: peter.id, group_ids: [], form: "individual" as const });
    await practice.register.save({ ...base, date: "2026-04-01", form: "individual" as const, group_ids: [] });
    const march = periodOf("month", "2026-03-15");

    const table = await practice.register.transcribe(march.from, march.to);
    expect(table.lines.map((line) => [line.cells[2], line.cells[6]])).toEqual([["Jana Nová", "Peter Malý"], ["Peter Malý", "–"]]);
    // On paper: the shared columns once, then each record under its day and child.
    const pdf = await inspectPdf(transcriptionPdf(await testFonts(), table, "marec 2026", new Date(2026, 11, 13, 9, 0)));
    expect(pdf.check).toContain("No syntax or stream encoding errors found");
    expect(pdf.text).toContain("Prepis do EvuPP – marec 2026");
    expect(pdf.text).toMatch(/Zamestnanec\s+Eva/);
    expect(pdf.text).toContain("2. 3. 2026 · Jana Nová");
    expect(pdf.text).toMatch(/Klienti skupinovej činnosti\s+Peter Malý/);
    expect((await practice.register.periodSummary(march))[0]).toMatchObject({ employee: "Eva", from: "2026-03-01", to: "2026-03-31", children: 2 });
    const summary = await inspectPdf(summaryPdf(await testFonts(), summaryLines(await practice.register.periodSummary(march)), "marec 2026", new Date(2026, 11, 13, 9, 0)));
    expect(summary.check).toContain("No syntax or stream encoding errors found");
    expect(summary.text).toContain("Súhrn výkonov – marec 2026");
    expect(summary.text).toMatch(/Počet výkonov\s+2/);

    await practice.db.run("INSERT INTO client_privacy (client_id, restricted_since) VALUES (?, '2026-12-01')", [peter.id]);
    await practice.privacy.load();
    expect((await practice.register.transcribe(march.from, march.to)).lines).toEqual([]);

    await practice.register.exported("csv", march);
    await practice.register.printed(march);
    expect(await journal(practice, "evupp.export")).toEqual(["evupp.export csv marec 2026"]);
    expect(await journal(practice, "evupp.print")).toEqual(["evupp.print marec 2026"]);
  });
});

describe.skipIf(hostMissing)("extracts", () => {
  const start = recordsPractices();

  it("gives the chosen notes of the client in date order and logs what was issued", async () => {
    const { practice, jana, peter } = await start();
    const later = await practice.notes.save({ client_id: jana.id, kind: "note", date: "2024-03-01", text: "Druhý.", finished: false });
    const earlier = await practice.notes.save({ client_id: jana.id, kind: "note", date: "2024-02-29", text: "Prvý.", finished: false });
    const foreign = await practice.notes.save({ client_id: peter.id, kind: "note", date: "2024-02-29", text: "Cudzí.", finished: false });

    await expect(practice.extract(jana.id, { noteIds: [earlier], recipient: " " })).rejects.toThrow("Uveďte, komu sa výpis vydáva.");
    await expect(practice.extract(jana.id, { noteIds: [], recipient: "x" })).rejects.toThrow("Vyberte aspoň jeden záznam.");
    await expect(practice.extract(jana.id, { noteIds: [foreign], recipient: "x" })).rejects.toThrow("Záznam patrí inému klientovi.");
    await expect(practice.extract(jana.id, { noteIds: [earlier], recipient: "x", guardianId: "G" })).rejects.toThrow("Zákonný zástupca neexistuje.");

    const extract = await practice.extract(jana.id, { noteIds: [later, earlier], recipient: "Jana Nová osobne", purpose: "pre lekára" });
    expect(extract.notes.map((note) => note.text)).toEqual(["Prvý.", "Druhý."]);
    expect(extract.closing).toBe("Dôverné. Výpis vyhotovil odborný zamestnanec na základe vlastného rozhodnutia o rozsahu.");
    expect(await journal(practice, "extract")).toEqual(["extract 2 záznamov · komu: Jana Nová osobne · účel: pre lekára"]);
  });
});

describe.skipIf(hostMissing)("education and duties", () => {
  const start = recordsPractices();

  it("checks entries, sums them per year and raises the duties' alerts", async () => {
    const { practice, clock } = await start();
    for (const [input, message] of [
      [{ kind: "kurz" }, "Neznámy druh záznamu."],
      [{ date: "" }, "Zadajte dátum."],
      [{ hours: 1001 }, "Počet hodín zadajte od 0 do 1000."],
      [{ credits: -1 }, "Kredity zadajte od 0 do 1000."],
      [{ title: " " }, "Vyplňte názov vzdelávania."],
      [{ kind: "supervision", hours: 0 }, "Zadajte počet hodín supervízie."],
    ] as const) {
      const entry = { kind: "education", date: "2026-05-01", title: "Kurz", hours: 8, credits: 10, person: "", note: "", ...(input as object) };
      await expect(practice.education.save(entry)).rejects.toThrow(message);
    }
    await practice.education.save({ kind: "education", date: "2026-05-01", title: "Kurz", hours: 8, credits: 10.5, person: "", note: "" });
    await practice.education.save({ kind: "supervision", date: "2026-06-01", title: "", hours: 2, credits: 9, person: "Dr. X", note: "" });
    expect(await practice.education.years()).toEqual([{ year: "2026", hours: 10, credits: 10.5, education: 1, supervision: 1 }]);

    await practice.saveSettings({ insurance_until: "2026-12-20", education_target_credits: 20 });
    await expect(practice.duties.setChamberFeePaid(1999, null)).rejects.toThrow("Rok nie je platný.");
    await expect(practice.duties.setChamberFeePaid(2026, "2026-12-14")).rejects.toThrow("Dátum úhrady nie je platný.");
    await practice.duties.setChamberFeePaid(2026, "2026-01-15");
    const duties = await practice.duties.duties();
    expect(duties.chamber).toMatchObject({ year: 2026, state: "paid" });
    expect(duties.alerts).toEqual([
      "Poistenie zodpovednosti končí 20. 12. 2026 (o 7 dní).",
      "Sústavné vzdelávanie: tento rok 10,5 z 20 kreditov.",
    ]);
    clock.set(new Date(2027, 0, 29, 9, 0));
    expect((await practice.duties.duties()).alerts).toContain("Poplatok komore za rok 2027 je splatný 31. 1. 2027 (o 2 dni).");
  });
});

describe.skipIf(hostMissing)("activity report", () => {
  const start = recordsPractices();

  it("counts the done sessions of the period by kind, with the no-shows", async () => {
    const { practice, jana, peter, db } = await start();
    for (const [id, start, minutes, kind, status] of [
      ["B1", "2026-03-02T10:00", 50, "individual", "done"],
      ["B2", "2026-03-09T10:00", 50, "individual", "done"],
      ["B3", "2026-03-16T10:00", 80, "couple", "done"],
      ["B4", "2026-03-23T10:00", 50, "individual", "no_show"],
      ["B5", "2026-04-23T10:00", 50, "individual", "done"],
    ] as const) {
      await db.run("INSERT INTO appointments (id, client_id, partner_id, start, minutes, kind, status, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, '2026-01-01T08:00')", [
        id,
        jana.id,
        kind === "couple" ? peter.id : null,
        start,
        minutes,
        kind,
        status,
      ]);
    }
    await expect(practice.activityReport(jana.id, { from: "2026-04-01", to: "2026-03-01" })).rejects.toThrow("Obdobie nie je platné – „od“ musí byť pred „do“.");
    const { report } = await practice.activityReport(jana.id, { from: "2026-03-01", to: "2026-03-31" });
    expect([report.count, report.minutes, report.noShows, report.summary]).toEqual([3, 180, 1, "3 sedenia, spolu 3 h"]);
    expect(report.kinds).toEqual([
      { label: "individuálna psychologická činnosť", count: 2 },
      { label: "párová psychologická činnosť", count: 1 },
    ]);
    expect((await practice.activityReport(peter.id, { from: "2026-03-01", to: "2026-03-31" })).report.summary).toBe("1 sedenie, spolu 1 h 20 min");
    expect((await practice.activityReport(jana.id)).report.from).toBe("2024-02-29");

    // The same report as a PDF file, read back by poppler.
    const shown = await practice.activityReport(jana.id, { from: "2026-03-01", to: "2026-03-31" });
    const pdf = await inspectPdf(activityReportPdf(await testFonts(), shown, false, new Date(2026, 11, 13, 9, 0)));
    expect(pdf.check).toContain("No syntax or stream encoding errors found");
    expect(pdf.text).toContain("Správa o poskytnutej psychologickej činnosti");
    expect(pdf.text).toMatch(/Obdobie\s+1\. 3\. 2026 – 31\. 3\. 2026/);
    expect(pdf.text).toMatch(/9\. 3\. 2026, 10:00\s+50 · individuálna psychologická činnosť/);
    expect(pdf.text).toContain("Neospravedlnená neúčasť: 1");
    expect(pdf.text).toContain("strana 1 z 1");
    expect(activityReportFileName(shown)).toBe(`sprava-o-cinnosti-${shown.client.last_name.normalize("NFD").replace(/\p{M}/gu, "")}-2026-03-01-2026-03-31.pdf`);
  });
});
