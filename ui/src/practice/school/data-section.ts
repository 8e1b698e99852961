// The school records in the practice data document: schools and the pupils'
// schools, group activities with their meetings, the request book and the
// work plan. Groups and requests get new keys when read back; a value locked
// by an old key generation travels as stored and keeps its generation.
import type { Connection } from "../connection";
import { existingIds, insertRows, isRow, rowsOf, withoutColumns } from "../data-document/rows";
import type { DataSection } from "../data-document/section";
import type { Row } from "../ports";
import type { Practice } from "../practice";
import { detailOf, EMPTY_DETAIL } from "./groups";
import { requestDetailOf } from "./requests";
import { GROUP_DETAIL_RECORD, groupOwner, isLocked, meetingRecord, REQUEST_RECORD } from "./seal-records";

const ids = async (tx: Connection, table: "schools" | "groups" | "appointments") =>
  new Set((await tx.all<{ id: string }>(`SELECT id FROM ${table}`)).map((row) => row.id));

const known = (set: ReadonlySet<string>, value: unknown): string | null => (typeof value === "string" && set.has(value) ? value : null);

/** A locked value as the document carries it: the sealed text and its generation. */
function sealedOld(row: Row): { sealed: string; key_gen: number } | null {
  const old = row["sealed_old"];
  if (!isRow(old) || typeof old["sealed"] !== "string" || typeof old["key_gen"] !== "number") return null;
  return { sealed: old["sealed"], key_gen: old["key_gen"] };
}

export const schoolsSection: DataSection = {
  name: "schools",
  async exportData({ practice }) {
    return {
      schools: await practice.db.all("SELECT * FROM schools ORDER BY created_at, id"),
      client_schools: await practice.db.all("SELECT id, school_id FROM clients WHERE school_id IS NOT NULL ORDER BY id"),
    };
  },
  async importData({ tx, document }) {
    await insertRows(tx, "schools", rowsOf(document["schools"]));
    const schools = await ids(tx, "schools");
    const clients = await existingIds(tx, "clients");
    for (const link of rowsOf(document["client_schools"])) {
      const school = known(schools, link["school_id"]);
      if (school === null || known(clients, link["id"]) === null) continue;
      await tx.run("UPDATE clients SET school_id = ? WHERE id = ?", [school, link["id"] as string]);
    }
  },
};

export const groupsSection: DataSection = {
  name: "groups",
  async exportData({ practice }) {
    const rows = await practice.db.all<Row>("SELECT * FROM groups ORDER BY created_at, id");
    const groups = [];
    for (const row of rows) {
      const id = row["id"] as string;
      const plain = withoutColumns(row, ["key_wrapped", "sealed"]);
      const meetings = await openedMeetings(practice, id);
      if (await isLocked(practice.db, "groups", id)) {
        groups.push({ ...plain, detail: EMPTY_DETAIL, sealed_old: { sealed: row["sealed"], key_gen: row["key_gen"] }, meetings });
      } else {
        groups.push({ ...plain, detail: await practice.schoolRecords.groupActivities.groupDetail(id), meetings });
      }
    }
    return { groups };
  },
  async importData({ practice, tx, document }) {
    const schools = await ids(tx, "schools");
    for (const row of rowsOf(document["groups"])) {
      const id = row["id"];
      if (typeof id !== "string") continue;
      const key = await practice.vault.newClientKey(id);
      const old = sealedOld(row);
      const sealed = old?.sealed ?? (await practice.vault.seal(id, key, "note", GROUP_DETAIL_RECORD, JSON.stringify(detailOf(JSON.stringify(row["detail"] ?? {})))));
      await insertRows(tx, "groups", [row], {
        override: () => ({ key_wrapped: key, sealed, key_gen: old?.key_gen ?? 0, school_id: known(schools, row["school_id"]) }),
      });
      for (const meeting of rowsOf(row["meetings"])) {
        if (typeof meeting["id"] !== "string") continue;
        const text = typeof meeting["text"] === "string" ? meeting["text"] : "";
        const sealedMeeting = await practice.vault.seal(id, key, "note", meetingRecord(meeting["id"]), text);
        await insertRows(tx, "group_meetings", [meeting], { override: () => ({ group_id: id, sealed: sealedMeeting, key_gen: 0 }) });
      }
    }
    // Locked meetings travel among the old records, which are read before any group exists.
    const old = document["old_records"];
    const lockedMeetings = isRow(old) && isRow(old["rows"]) ? rowsOf(old["rows"]["group_meetings"]) : [];
    const groups = await ids(tx, "groups");
    await insertRows(tx, "group_meetings", lockedMeetings.filter((meeting) => known(groups, meeting["group_id"]) !== null), { orIgnore: true });
  },
};

// The meetings that open; a meeting locked by an old generation goes with the old records.
async function openedMeetings(practice: Practice, groupId: string): Promise<Row[]> {
  const activities = practice.schoolRecords.groupActivities;
  const meetings: Row[] = [];
  for (const meeting of await activities.groupMeetings(groupId)) {
    if (await isLocked(practice.db, "group_meetings", meeting.id)) continue;
    const [row] = await practice.db.all<{ sealed: string }>("SELECT sealed FROM group_meetings WHERE id = ?", [meeting.id]);
    const text = await practice.sealed.open(practice.db, groupOwner(groupId), "note", meetingRecord(meeting.id), row!.sealed);
    meetings.push({ ...withoutColumns({ ...meeting }, ["key_gen"]), text });
  }
  return meetings;
}

export const schoolRequestsSection: DataSection = {
  name: "school_requests",
  async exportData({ practice }) {
    const rows = await practice.db.all<Row>("SELECT * FROM school_requests ORDER BY number");
    const requests = [];
    for (const row of rows) {
      const id = row["id"] as string;
      const plain = withoutColumns(row, ["key_wrapped", "sealed"]);
      if (await isLocked(practice.db, "school_requests", id)) {
        requests.push({ ...plain, detail: { goal: "", procedure: "", other_care: "" }, sealed_old: { sealed: row["sealed"], key_gen: row["key_gen"] } });
      } else {
        requests.push({ ...plain, detail: await practice.schoolRecords.requests.requestDetail(id) });
      }
    }
    return { school_requests: requests };
  },
  async importData({ practice, tx, document }) {
    const schools = await ids(tx, "schools");
    const groups = await ids(tx, "groups");
    const appointments = await ids(tx, "appointments");
    const clients = await existingIds(tx, "clients");
    for (const row of rowsOf(document["school_requests"])) {
      const id = row["id"];
      if (typeof id !== "string") continue;
      const key = await practice.vault.newClientKey(id);
      const old = sealedOld(row);
      const sealed = old?.sealed ?? (await practice.vault.seal(id, key, "note", REQUEST_RECORD, JSON.stringify(requestDetailOf(JSON.stringify(row["detail"] ?? {})))));
      await insertRows(tx, "school_requests", [row], {
        override: () => ({
          key_wrapped: key,
          sealed,
          key_gen: old?.key_gen ?? 0,
          school_id: known(schools, row["school_id"]),
          client_id: known(clients, row["client_id"]),
          group_id: known(groups, row["group_id"]),
          appointment_id: known(appointments, row["appointment_id"]),
        }),
      });
    }
  },
};

export const workPlanSection: DataSection = {
  name: "work_plan",
  async exportData({ practice }) {
    return { work_plan: await practice.db.all("SELECT * FROM work_plan ORDER BY month, created_at, id") };
  },
  async importData({ tx, document }) {
    const schools = await ids(tx, "schools");
    await insertRows(tx, "work_plan", rowsOf(document["work_plan"]), { override: (row) => ({ school_id: known(schools, row["school_id"]) }) });
  },
};
