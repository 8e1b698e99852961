// The extract as a PDF, from notes saved in the real core, read back by poppler.
import { describe, expect, it } from "vitest";
import { extractPdf } from "../../../src/practice/exports/pdf/extract-pdf";
import { wordingOf } from "../../../src/practice/exports/pdf/practice-lines";
import { noteText } from "../../../src/practice/notes/note-document";
import { hostMissing } from "../../host";
import { recordsPractices } from "../records/records-host";
import { inspectPdf, testFonts } from "./pdf-fixture";

describe.skipIf(hostMissing)("extract PDF", () => {
  const start = recordsPractices();

  it("lists the client, the recipient and every note with its parts and earlier wordings", async () => {
    const { practice, jana } = await start();
    await practice.saveSettings({ first_name: "Eva", last_name: "Ďurčanská", title_before: "Mgr.", licence_no: "PS-123", ico: "12345678" });
    const outlined = noteText({
      template: "t",
      templateName: "Zápis",
      fields: [
        { id: "reason", label: "Dôvod návštevy", value: "Žiadosť o výpis – Ďurčanský, ľúbostný, ôsmy" },
        { id: "empty", label: "Prázdna časť", value: " " },
      ],
      text: "Voľný text na konci.",
    });
    // Without appointments behind them, the notes are finished knowingly.
    const close = { incomplete: "bez termínu" };
    const first = await practice.notes.save({ client_id: jana.id, kind: "anamnesis", date: "2026-02-03", text: outlined, finished: true, close });
    const second = await practice.notes.save({ client_id: jana.id, kind: "note", date: "2026-03-10", text: "Pôvodné znenie.", finished: true, close });
    await practice.notes.save({ id: second, client_id: jana.id, kind: "note", date: "2026-03-10", text: "Opravené znenie.", finished: true, reason: "preklep", close });
    const extract = await practice.extract(jana.id, { noteIds: [first, second], recipient: "Jana Nová osobne", purpose: "pre lekára", versions: true });

    const pdf = extractPdf(await testFonts(), {
      extract,
      words: practice.words,
      wording: wordingOf(practice),
      practitioner: practice.current,
      guardian: null,
      created: new Date(2026, 11, 13, 9, 0),
    });
    const report = await inspectPdf(pdf);
    expect(report.check).toContain("No syntax or stream encoding errors found");
    expect(report.info).toMatch(/^Title:\s+Výpis – Jana Nová$/m);
    const lines = report.text.split("\n").map((line) => line.trim()).filter((line) => line !== "");
    expect(lines.slice(0, 4)).toEqual(["Mgr. Eva Ďurčanská", "psychológ · reg. č. PS-123", "IČO 12345678", "Výpis z dokumentácie"]);
    expect(report.text).toMatch(/Klient\s+Jana Nová/);
    expect(report.text).toMatch(/Vydané komu\s+Jana Nová osobne/);
    expect(report.text).toMatch(/Účel\s+pre lekára/);
    expect(report.text).toMatch(/Rozsah\s+2 záznamy, 3\. 2\. 2026 – 10\. 3\. 2026/);
    expect(lines).toEqual(expect.arrayContaining(["Anamnéza · 3. 2. 2026", "Dôvod návštevy", "Žiadosť o výpis – Ďurčanský, ľúbostný, ôsmy"]));
    expect(lines).toEqual(expect.arrayContaining(["Ďalšie poznámky", "Voľný text na konci.", "Opravené znenie.", "Pôvodné znenie."]));
    expect(report.text).toMatch(/Predchádzajúce znenie 1 \(\d+\. \d+\. 2026 – \d+\. \d+\. 2026, dôvod opravy: preklep\)/);
    expect(report.text).not.toContain("Prázdna časť");
    expect(report.text).toContain("Dôverné – výpis z dokumentácie (§ 15 zák. 242/2025 Z. z.)");
    expect(report.text.replace(/\s+/g, " ")).toContain(
      "Dôverné – obsahuje údaje o zdraví. Výpis vyhotovil psychológ na základe vlastného rozhodnutia o rozsahu (§ 15 zákona č. 242/2025 Z. z.).",
    );
  });

  it("runs to thirty numbered pages for a long documentation", async () => {
    const { practice, jana } = await start("cpp");
    const paragraph = "Dieťa pracovalo sústredene, úlohy zvládalo s povzbudením a oddychom. ".repeat(24);
    const ids: string[] = [];
    for (let day = 1; day <= 36; day++) {
      const date = `2026-${String(1 + Math.floor((day - 1) / 28)).padStart(2, "0")}-${String(1 + ((day - 1) % 28)).padStart(2, "0")}`;
      ids.push(await practice.notes.save({ client_id: jana.id, kind: "note", date, text: `${paragraph}\n\n${paragraph}`, finished: true }));
    }
    const extract = await practice.extract(jana.id, { noteIds: ids, recipient: "Škola" });
    const input = { extract, words: practice.words, wording: wordingOf(practice), practitioner: practice.current, guardian: "Ján Nový", created: new Date() };
    const report = await inspectPdf(extractPdf(await testFonts(), input));
    expect(report.check).toContain("No syntax or stream encoding errors found");
    expect(report.info).toMatch(/^Pages:\s+30$/m);
    const pages = report.text.split("\f").filter((page) => page.trim() !== "");
    expect(pages[29]).toContain("strana 30 z 30");
    expect(pages[29]).toContain("Dôverné – výpis z dokumentácie");
    expect(report.text).toContain("Výpis z dokumentácie o poskytovaní odbornej starostlivosti");
    expect(report.text).toMatch(/Zákonný zástupca\s+Ján Nový/);
  });
});
