// The work plan, the pupil list for the director and the monthly report.
import { describe, expect, it } from "vitest";
import { hostMissing } from "../../host";
import { pupilListCsv, pupilListFileName } from "../../../src/practice/school/pupil-list";
import { workPlanCsv } from "../../../src/practice/school/school-csv";
import { planMonths, schoolYearOf } from "../../../src/practice/school/school-year";
import { pupil, schoolPractices } from "./school-host";

describe.skipIf(hostMissing)("school reports", () => {
  const start = schoolPractices();

  it("keeps the work plan by month and creation, and checks its items", async () => {
    const { records, basic } = await start();
    const year = schoolYearOf("2026-09-03");
    const october = await records.savePlanItem({ month: "2026-10", activity: "Beseda", school_id: basic });
    await records.savePlanItem({ month: "2026-main", activity: " Prevencia " });
    await records.savePlanItem({ month: "2025-10", activity: "Minulý rok" });
    await records.setPlanDone(october, true);
    await expect(records.savePlanItem({ month: "2026-13", activity: "x" })).rejects.toThrow("Vyberte mesiac.");
    await expect(records.savePlanItem({ month: "2026-09", activity: " " })).rejects.toThrow("Vyplňte činnosť.");
    const items = await records.workPlan(planMonths(year));
    expect(items.map((item) => [item.month, item.activity, item.done])).toEqual([
      ["2026-main", "Prevencia", 0],
      ["2026-10", "Beseda", 1],
    ]);
    expect(workPlanCsv(items, new Map([[basic, "ZŠ Hlavná"]]))).toBe(
      "\uFEFFMesiac;Škola;Činnosť;Externá spolupráca;Výstup;Splnené\r\nHlavné úlohy 2026/2027;;Prevencia;;;nie\r\n2026-10;ZŠ Hlavná;Beseda;;;áno\r\n",
    );
  });

  it("lists pupils with done appointments by class and name, and reports a month", async () => {
    const { practice, records, basic } = await start();
    await practice.saveSettings({ disciplines: "psych" });
    const zuzana = await pupil(practice, "Zuzana", "Árva", basic, "9.A");
    const adam = await pupil(practice, "Adam", "Žák", basic, "8.A");
    const bela = await pupil(practice, "Bela", "Čierna", basic, "8.A");
    const insert = (id: string, client: string, start: string, kind: string, status = "done") =>
      practice.db.run("INSERT INTO appointments (id, client_id, start, minutes, kind, status, created_at) VALUES (?, ?, ?, 45, ?, ?, '2026-09-01T08:00')", [
        id,
        client,
        start,
        kind,
        status,
      ]);
    await insert("A1", zuzana.id, "2026-09-02T10:00", "consultation");
    await insert("A2", zuzana.id, "2026-10-05T10:00", "consultation");
    await insert("A3", adam.id, "2026-10-06T10:00", "parent");
    await insert("A4", bela.id, "2026-10-07T10:00", "consultation", "cancelled");
    await insert("A5", bela.id, "2026-08-07T10:00", "consultation");
    const group = await records.groupActivities.saveGroup({ kind: "prevention", topic: "Prevencia", school_id: basic, participants: 25 });
    await records.groupActivities.saveMeeting({ groupId: group, date: "2026-10-01", minutes: 45, text: "" });
    await records.groupActivities.saveMeeting({ groupId: group, date: "2026-10-08", minutes: 45, text: "" });

    const year = schoolYearOf("2026-09-03");
    const pupils = await records.pupilList(year, basic);
    expect(pupils.map((row) => [row.name, row.class_name, row.count])).toEqual([
      ["Žák Adam", "8.A", 1],
      ["Árva Zuzana", "9.A", 2],
    ]);
    expect(pupilListCsv(pupils, true)).toBe("\uFEFFMeno;Trieda;Počet stretnutí;Dátumy\r\nŽák Adam;8.A;1;6. 10. 2026\r\nÁrva Zuzana;9.A;2;2. 9. 2026, 5. 10. 2026\r\n");
    expect(pupilListFileName(year)).toBe("zoznam-ziakov-2026-2027.csv");

    const report = await records.monthlyReport({ id: basic, name: "ZŠ Hlavná" }, "2026-10");
    expect(report.text).toBe(
      [
        "ZŠ Hlavná – október 2026",
        "Druh činnosti\tPočet stretnutí\tPočet detí",
        "Konzultácia – žiak\t1\t1",
        "Konzultácia – zákonný zástupca\t1\t1",
        "Preventívna činnosť\t2\t25",
        "Spolu deti (individuálne bez opakovania + účastníci skupín)\t\t27",
      ].join("\n"),
    );
    const final = await records.finalReport(year, { id: basic, name: "ZŠ Hlavná" });
    expect(final.split("\n").slice(0, 2)).toEqual(["Záverečná správa školského psychológa za školský rok 2026/2027", "Škola: ZŠ Hlavná"]);
    expect(final).toContain("Plán práce: v programe nie je zapísaný.");
    expect(final).toContain("- Neuvedená oblasť: 1 žiak, 2 stretnutia");
  });
});
