// Group activities against the real core: each group's own key seals its
// detail and meetings, and nothing of a group opens with a pupil's key.
import { describe, expect, it } from "vitest";
import { hostMissing } from "../../host";
import { groupsCsv } from "../../../src/practice/school/school-csv";
import { meetingRecord } from "../../../src/practice/school/seal-records";
import { pupil, schoolPractices } from "./school-host";

describe.skipIf(hostMissing)("group activities", () => {
  const start = schoolPractices();

  it("seals the detail and each meeting under the group's own key only", async () => {
    const { practice, records, basic } = await start();
    const activities = records.groupActivities;
    const jana = await pupil(practice, "Jana", "Nová", basic, "8.A");
    const id = await activities.saveGroup({
      kind: "prevention",
      topic: "  Prevencia šikanovania ",
      school_id: basic,
      class_name: "8.A",
      planned: 4,
      participants: 30,
      detail: { goal: "Bezpečná trieda", members: [" Jana Nová ", "", "Peter Malý"] },
    });
    expect(await activities.group(id)).toMatchObject({ topic: "Prevencia šikanovania", participants: 2, planned: 4, key_gen: 0 });
    expect((await activities.groupDetail(id)).members).toEqual(["Jana Nová", "Peter Malý"]);
    const meeting = await activities.saveMeeting({ groupId: id, date: "2026-09-02", minutes: 45, text: "Hranie rolí, trieda spolupracovala." });
    expect(await activities.readMeeting(id, meeting)).toBe("Hranie rolí, trieda spolupracovala.");

    const [stored] = await practice.db.all<{ sealed: string }>("SELECT sealed FROM group_meetings WHERE id = ?", [meeting]);
    const [group] = await practice.db.all<{ key_wrapped: string }>("SELECT key_wrapped FROM groups WHERE id = ?", [id]);
    const [client] = await practice.db.all<{ key_wrapped: string }>("SELECT key_wrapped FROM clients WHERE id = ?", [jana.id]);
    expect(await activities.groupKey(id)).toBe(group!.key_wrapped);
    // The pupil's key, under the pupil's or the group's owner id, opens nothing.
    for (const owner of [jana.id, id]) {
      await expect(practice.vault.open(owner, client!.key_wrapped, "note", meetingRecord(meeting), stored!.sealed)).rejects.toMatchObject({ code: "record" });
    }
    // Nor does the group's key under another record id: the meeting id alone, or the detail's.
    for (const recordId of [meeting, "detail"]) {
      await expect(practice.vault.open(id, group!.key_wrapped, "note", recordId, stored!.sealed)).rejects.toMatchObject({ code: "record" });
    }

    await expect(activities.readMeeting("iná-skupina", meeting)).rejects.toThrow("Stretnutie neexistuje.");
    const other = await activities.saveGroup({ kind: "other", topic: "Pozorovanie" });
    await expect(activities.saveMeeting({ groupId: other, id: meeting, date: "2026-09-02", minutes: 45, text: "" })).rejects.toThrow("Stretnutie neexistuje.");
    await activities.saveMeeting({ groupId: id, id: meeting, date: "2026-09-03", minutes: 90, text: "Opravené." });
    expect(await activities.readMeeting(id, meeting)).toBe("Opravené.");
    expect(await activities.groupMeetings(id)).toMatchObject([{ id: meeting, date: "2026-09-03", minutes: 90 }]);

    const [listed] = (await activities.groups()).filter((row) => row.id === id);
    expect(listed).toMatchObject({ meetings: 1, last_meeting: "2026-09-03" });
    expect(activities.programmeLength(listed!)).toBe("medium");
    const csv = groupsCsv([{ ...listed!, detail: await activities.groupDetail(id) }], new Map([[basic, "ZŠ Hlavná"]]));
    expect(csv).toBe(
      "\uFEFFID;Druh;Téma;Škola;Trieda;Plánované stretnutia;Stretnutia;Účastníci;Stav;Ukončená;Cieľ\r\n" +
        `${id};Preventívna činnosť;Prevencia šikanovania;ZŠ Hlavná;8.A;4;1;2;prebieha;;Bezpečná trieda\r\n`,
    );

    await activities.closeGroup(id, true);
    expect(await activities.group(id)).toMatchObject({ status: "closed", closed_at: "2026-09-03" });
    await activities.closeGroup(id, false);
    expect(await activities.group(id)).toMatchObject({ status: "active", closed_at: null });
    await expect(records.deleteSchool(basic)).rejects.toThrow("Škola má žiakov, skupiny alebo žiadosti – zmazať sa nedá. Premenovať ju môžete.");
    await activities.deleteGroup(id);
    expect(await practice.db.all("SELECT id FROM group_meetings")).toEqual([]);
  });

  it.each([
    [{ kind: "party" }, "Neznámy druh činnosti."],
    [{ topic: " " }, "Vyplňte tému činnosti (napr. Prevencia šikanovania)."],
    [{ planned: 101 }, "Plánovaný počet stretnutí zadajte od 0 do 100."],
    [{ school_id: "nie" }, "Škola neexistuje."],
  ])("refuses the group %j", async (change, message) => {
    const { records } = await start();
    await expect(records.groupActivities.saveGroup({ kind: "prevention", topic: "Téma", ...change })).rejects.toThrow(message);
  });

  it.each([
    [{ date: "2026-13-01" }, "Zadajte dátum stretnutia."],
    [{ minutes: 4 }, "Dĺžku zadajte od 5 do 600 minút."],
    [{ minutes: 601 }, "Dĺžku zadajte od 5 do 600 minút."],
  ])("refuses the meeting %j", async (change, message) => {
    const { records } = await start();
    const id = await records.groupActivities.saveGroup({ kind: "prevention", topic: "Téma", participants: 2000 });
    expect((await records.groupActivities.group(id))?.participants).toBe(1000);
    await expect(records.groupActivities.saveMeeting({ groupId: id, date: "2026-09-01", minutes: 45, text: "", ...change })).rejects.toThrow(message);
  });

  it("lists a closed prevention without members among the completeness findings", async () => {
    const { practice, records } = await start();
    const id = await records.groupActivities.saveGroup({ kind: "prevention", topic: "Prevencia", detail: { goal: "Cieľ" } });
    for (const day of ["01", "02", "03"]) await records.groupActivities.saveMeeting({ groupId: id, date: `2026-09-${day}`, minutes: 45, text: "zápis" });
    await records.groupActivities.saveMeeting({ groupId: id, date: "2026-09-03", minutes: 45, text: "" });
    await records.groupActivities.closeGroup(id, true);
    const findings = (await practice.completeness.findings()).filter((finding) => finding.kind === "group-incomplete");
    expect(findings).toEqual([
      {
        kind: "group-incomplete",
        clientId: null,
        groupId: id,
        date: "2026-09-03",
        missing: ["záznam zo stretnutia", "menný zoznam účastníkov", "vyhodnotenie s odporúčaniami", "konzultácia k ukončeniu programu"],
      },
    ]);
  });
});
