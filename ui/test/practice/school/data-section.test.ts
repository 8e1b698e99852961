// The school records' part of the practice data document: out and back into
// a new practice, every group and request under a new key of its own, and a
// group locked by an old key generation carried as stored.
import { describe, expect, it } from "vitest";
import { hostMissing } from "../../host";
import { exportAll, importAll } from "../../../src/practice/data-document/document";
import { Practice } from "../../../src/practice/practice";
import { schoolYearOf } from "../../../src/practice/school/school-year";
import { sealedTexts } from "../../../src/practice/sealed";
import { PASSWORD, practiceHosts, SettableClock } from "../practice-host";
import { pupil, schoolPractices } from "./school-host";

const SCHOOL_MEMBERS = ["schools", "client_schools", "groups", "school_requests", "work_plan"];

describe.skipIf(hostMissing)("school records in the data document", () => {
  const start = schoolPractices();
  const bare = practiceHosts();

  async function filled() {
    const started = await start();
    const { practice, records, basic } = started;
    const jana = await pupil(practice, "Jana", "Nová", basic, "8.A");
    const group = await records.groupActivities.saveGroup({ kind: "prevention", topic: "Prevencia", school_id: basic, detail: { goal: "Cieľ", members: ["Jana Nová"] } });
    const meeting = await records.groupActivities.saveMeeting({ groupId: group, date: "2026-09-02", minutes: 45, text: "Prvé stretnutie." });
    const request = await records.requests.saveRequest({
      received: "2026-09-01",
      school_id: basic,
      requester: "Mgr. Horná",
      requester_kind: "teacher",
      client_id: jana.id,
      kind: "prevention",
      detail: { goal: "Vzťahy v triede", procedure: "", other_care: "", target: "8.A", consent: "áno" },
    });
    await records.requests.linkRequestGroup(request, group);
    const cancelled = await records.requests.saveRequest({ received: "2026-09-02", requester: "Otec", requester_kind: "parent", detail: { goal: "Učenie", procedure: "", other_care: "" } });
    await records.requests.cancelRequest(cancelled, "omylom");
    await records.savePlanItem({ month: "2026-09", school_id: basic, activity: "Adaptačný program", partner: "CPP", done: true });
    await records.savePlanItem({ month: "2026-main", activity: "Prevencia šikanovania" });
    return { ...started, jana, group, meeting, request };
  }

  async function emptyPractice() {
    const { db, vault } = await bare();
    return Practice.open(db, vault, new SettableClock(new Date(2026, 8, 3, 9, 0)));
  }

  it("comes back whole, the meetings sealed under new group keys", async () => {
    const { practice, group, meeting, request, jana } = await filled();
    const document = await exportAll(practice, { fileChunks: false });
    expect((document["groups"] as { detail: unknown; meetings: unknown[] }[])[0]).toMatchObject({
      detail: { goal: "Cieľ", members: ["Jana Nová"] },
      meetings: [{ id: meeting, text: "Prvé stretnutie." }],
    });
    expect(document["groups"]).not.toContainEqual(expect.objectContaining({ key_wrapped: expect.anything() }));

    const target = await emptyPractice();
    await importAll(target, document, { chunkFolder: null });
    const again = await exportAll(target, { fileChunks: false });
    for (const member of SCHOOL_MEMBERS) expect([member, again[member]]).toEqual([member, document[member]]);

    const keys = async (source: Practice, table: string) => (await source.db.all<{ key_wrapped: string }>(`SELECT key_wrapped FROM ${table}`)).map((row) => row.key_wrapped);
    for (const table of ["groups", "school_requests"]) {
      const old = new Set(await keys(practice, table));
      expect((await keys(target, table)).filter((key) => old.has(key))).toEqual([]);
    }
    expect(await target.schoolRecords.groupActivities.readMeeting(group, meeting)).toBe("Prvé stretnutie.");
    expect((await target.schoolRecords.requests.request(request))?.client_id).toBe(jana.id);
    expect((await target.clients.client(jana.id))?.school_id).toBe((await practice.clients.client(jana.id))?.school_id);
  });

  it("carries a group locked by an old key generation, and the old password opens it after the restore", async () => {
    const { practice, group, meeting } = await filled();
    await practice.startOver("celkom nové heslo 7", crypto.getRandomValues(new Uint8Array(16)));
    // The tables and the printed book go on showing what is locked instead of failing.
    expect((await practice.schoolRecords.groupsWithDetail()).map((row) => row.detail.goal)).toEqual([""]);
    const book = await practice.schoolRecords.printableBook(schoolYearOf("2026-09-03"), null);
    expect(book.rows.map((row) => row.goal)).toEqual([sealedTexts.oldKey, sealedTexts.oldKey]);
    const document = await exportAll(practice, { fileChunks: false });
    const [exported] = document["groups"] as { detail: unknown; sealed_old?: { key_gen: number }; meetings: unknown[] }[];
    expect(exported).toMatchObject({ detail: { goal: "" }, sealed_old: { key_gen: 1 }, meetings: [] });

    const target = await emptyPractice();
    await importAll(target, document, { chunkFolder: null });
    await expect(target.schoolRecords.groupActivities.readMeeting(group, meeting)).rejects.toMatchObject({ code: "old-key" });
    await expect(target.schoolRecords.groupActivities.saveGroup({ id: group, kind: "prevention", topic: "Iná" })).rejects.toMatchObject({ code: "old-key" });
    await target.restoreOld(PASSWORD);
    expect(await target.schoolRecords.groupActivities.readMeeting(group, meeting)).toBe("Prvé stretnutie.");
    expect((await target.schoolRecords.groupActivities.groupDetail(group)).goal).toBe("Cieľ");
  });
});
