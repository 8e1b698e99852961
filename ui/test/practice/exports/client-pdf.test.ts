// A client's whole documentation as a PDF, from rows of the real core, read
// back by poppler; and the file name it travels under.
import { describe, expect, it } from "vitest";
import { clientFileName, clientPdf } from "../../../src/practice/exports/pdf/client-pdf";
import { wordingOf } from "../../../src/practice/exports/pdf/practice-lines";
import { hostMissing } from "../../host";
import { recordsPractices } from "../records/records-host";
import { inspectPdf, testFonts } from "./pdf-fixture";

describe.skipIf(hostMissing)("client PDF", () => {
  const start = recordsPractices();

  it("holds the client's data, guardians, appointments and notes with their corrections", async () => {
    const { practice } = await start();
    const client = await practice.clients.create({
      first_name: "Ľubica",
      last_name: "Ďurčanská",
      birth_date: "2012-06-01",
      address: "Hlavná 1, Žilina",
      guardians: [{ first_name: "Ôsmy", last_name: "Ďurčanský", relation: "otec", phone: "+421900000001", conflict: true }],
    });
    await practice.calendar.appointments.create({ client_id: client.id, start: "2026-03-02T10:00", minutes: 50, kind: "individual", memo: "prvé" });
    const close = { incomplete: "bez termínu" };
    const note = await practice.notes.save({ client_id: client.id, kind: "note", date: "2026-03-02", text: "Pôvodné.", finished: true, close });
    await practice.notes.save({ id: note, client_id: client.id, kind: "note", date: "2026-03-02", text: "Žiadosť o výpis – Ďurčanský, ľúbostný, ôsmy", finished: true, reason: "doplnenie", close });
    await practice.notes.save({ client_id: client.id, kind: "plan", date: "2026-03-09", text: "", finished: false });
    const notes = await Promise.all(
      (await practice.notes.list(client.id)).map(async (row) => ({ row, text: (await practice.notes.read(row.id))!.text, versions: await practice.notes.versions(row.id) })),
    );
    const pdf = clientPdf(await testFonts(), {
      documentation: {
        client,
        guardians: await practice.clients.guardians(client.id, true),
        partner: null,
        retention: { until: null, reason: "" },
        appointments: await practice.calendar.appointments.ofClient(client.id),
        notes,
      },
      words: practice.words,
      wording: wordingOf(practice),
      kindLabel: (code) => practice.calendar.kindLabel(code),
      practitioner: practice.current,
      created: new Date(2026, 11, 13, 9, 0),
      today: "2026-12-13",
    });
    const report = await inspectPdf(pdf);
    expect(report.check).toContain("No syntax or stream encoding errors found");
    expect(report.info).toMatch(/^Title:\s+Dokumentácia – Ľubica Ďurčanská$/m);
    const text = report.text;
    expect(text).toContain("Dokumentácia klienta");
    expect(text).toMatch(/Zákonný zástupca\s+Ôsmy Ďurčanský, otec, \+421900000001, konflikt záujmov/);
    expect(text).toMatch(/Uchovávať do\s+bez lehoty/);
    expect(text).toContain("Termíny (1)");
    expect(text).toMatch(/2\. 3\. 2026 10:00 · 50 min · .+ · naplánované · prvé/);
    expect(text).toContain("Záznamy (2)");
    expect(text).toContain("Žiadosť o výpis – Ďurčanský, ľúbostný, ôsmy");
    expect(text).toContain("História opráv (1)");
    expect(text).toMatch(/Znenie 1 · platilo od \d+\. \d+\. 2026 do \d+\. \d+\. 2026 · dôvod opravy: doplnenie/);
    expect(text).toContain("(prázdny záznam)");
    expect(text).toContain("Dôverné – obsahuje údaje o zdraví (zák. 242/2025 Z. z.)");
    expect(text.replace(/\s+/g, " ")).toContain("Vyhotovené 13. 12. 2026 programom Talvoris (balík na odchod).");
  });
});

describe("client file names", () => {
  it.each([
    [{ id: "01JF00000000000000000ABCDEF", first_name: "Ľubica", last_name: "Ďurčanská" }, "Durcanska-Lubica-ABCDEF.pdf"],
    [{ id: "01JF00000000000000000ABCDEF", first_name: "", last_name: "" }, "klient-ABCDEF.pdf"],
    [{ id: "01JF00000000000000000ABCDEF", first_name: "A", last_name: "x".repeat(80) }, `${"x".repeat(60)}-ABCDEF.pdf`],
    [{ id: "01JF00000000000000000ABCDEF", first_name: "Ján", last_name: "O'Brien/../x" }, "O-Brien----x-Jan-ABCDEF.pdf"],
  ])("%j is %s", (client, name) => {
    expect(clientFileName(client)).toBe(name);
  });
});
