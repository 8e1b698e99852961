// A group activity's record as a PDF, from rows of the real core, read back
// by poppler; and the file name it travels under.
import { describe, expect, it } from "vitest";
import { groupFileName, groupPdf } from "../../../src/practice/exports/pdf/group-pdf";
import { wordingOf } from "../../../src/practice/exports/pdf/practice-lines";
import { hostMissing } from "../../host";
import { schoolPractices } from "../school/school-host";
import { inspectPdf, testFonts } from "./pdf-fixture";

describe.skipIf(hostMissing)("group PDF", () => {
  const start = schoolPractices();

  it("holds the activity, its detail and every meeting in date order", async () => {
    const { practice, records, basic } = await start();
    await practice.writeSettings({ first_name: "Eva", last_name: "Malá", profession: "školská psychologička" });
    const activities = records.groupActivities;
    const id = await activities.saveGroup({
      kind: "prevention",
      topic: "Prevencia šikanovania",
      school_id: basic,
      class_name: "8.A",
      planned: 5,
      detail: { goal: "Bezpečná trieda – ďalší ročník", members: ["Ľubica Ďurčanská", "Ôsmy Žiak"], evaluation: "Trieda spolupracovala." },
    });
    await activities.saveMeeting({ groupId: id, date: "2026-09-09", minutes: 90, text: "Druhé: hranie rolí." });
    await activities.saveMeeting({ groupId: id, date: "2026-09-02", minutes: 45, text: "" });
    await activities.closeGroup(id, true);
    const group = (await activities.group(id))!;
    const meetings = await Promise.all(
      (await activities.groupMeetings(id)).map(async (meeting) => ({ ...meeting, text: await activities.readMeeting(id, meeting.id) })),
    );

    const pdf = groupPdf(await testFonts(), {
      documentation: { group, detail: await activities.groupDetail(id), school: "ZŠ Hlavná", meetings: meetings.sort((a, b) => a.date.localeCompare(b.date)) },
      wording: wordingOf(practice),
      practitioner: practice.current,
      created: new Date(2026, 8, 10, 9, 0),
      today: "2026-09-10",
    });
    const report = await inspectPdf(pdf);
    expect(report.check).toContain("No syntax or stream encoding errors found");
    expect(report.info).toMatch(/^Title:\s+Skupinová činnosť – Prevencia šikanovania$/m);
    const text = report.text.replace(/[ \t]+/g, " ");
    expect(text).toContain("Eva Malá");
    expect(text).toMatch(/Druh činnosti Preventívna činnosť/);
    expect(text).toMatch(/Škola ZŠ Hlavná/);
    expect(text).toMatch(/Dĺžka programu strednodobá \(4–7 stretnutí\)/);
    expect(text).toMatch(/Počet účastníkov 2/);
    expect(text).toMatch(/Stav od \d+\. 9\. 2026, ukončená 3\. 9\. 2026/);
    expect(text).toContain("Ľubica Ďurčanská, Ôsmy Žiak");
    expect(text).toContain("Bezpečná trieda – ďalší ročník");
    expect(text).toContain("Trieda spolupracovala.");
    expect(text).toContain("Stretnutia (2)");
    expect(text.indexOf("2. 9. 2026 · 45 min")).toBeLessThan(text.indexOf("9. 9. 2026 · 90 min"));
    expect(text).toContain("(prázdny záznam)");
    expect(text).toContain("Druhé: hranie rolí.");
    expect(text).toContain("Dôverné – dokumentácia o poskytovaní odbornej starostlivosti");
    expect(text.replace(/\s+/g, " ")).toContain("Vyhotovené 10. 9. 2026 programom Talvoris (balík na odchod).");
  });
});

describe("group file names", () => {
  it.each([
    [{ id: "01JF00000000000000000ABCDEF", topic: "Prevencia šikanovania – 8.A" }, "Prevencia-sikanovania---8-A-ABCDEF.pdf"],
    [{ id: "01JF00000000000000000ABCDEF", topic: "  " }, "skupina-ABCDEF.pdf"],
    [{ id: "01JF00000000000000000ABCDEF", topic: "../../etc/passwd" }, "------etc-passwd-ABCDEF.pdf"],
  ])("%j is %s", (group, name) => {
    expect(groupFileName(group)).toBe(name);
  });
});
