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

/**
 * The rows of an owner table without key and sealed value, each with its
 * detail opened; a row locked by an old generation carries its sealed value
 * as stored and an empty detail.
 */
async function ownerRows(
  practice: Practice,
  table: "groups" | "school_requests",
  order: string,
  lockedDetail: unknown,
  openDetail: (id: string) => Promise<unknown>,
): Promise<Row[]> {
  const rows = await practice.db.all<Row>(`SELECT * FROM ${table} ORDER BY ${order}`);
  const exported: Row[] = [];
  for (const row of rows) {
    const id = row["id"] as string;
    const plain = withoutColumns(row, ["key_wrapped", "sealed"]);
    if (await isLocked(practice.db, table, id)) exported.push({ ...plain, detail: lockedDetail, sealed_old: { sealed: row["sealed"], key_gen: row["key_gen"] } });
    else exported.push({ ...plain, detail: await openDetail(id) });
  }
  return exported;
}

/** A restored owner's new key and its detail sealed under it, or the locked value it came with. */
async function newOwnerSeal(practice: Practice, row: Row, id: string, record: string, detail: string) {
  const key = await practice.vault.newClientKey(id);
  const old = sealedOld(row);
  const sealed = old?.sealed ?? (await practice.vault.seal(id, key, "note", record, detail));
  return { key_wrapped: key, sealed, key_gen: old?.key_gen ?? 0 };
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
    const groups = await ownerRows(practice, "groups", "created_at, id", EMPTY_DETAIL, (id) => practice.schoolRecords.groupActivities.groupDetail(id));
    for (const group of groups) group["meetings"] = await openedMeetings(practice, group["id"] as string);
    return { groups };
  },
  async importData({ practice, tx, document }) {
    const schools = await ids(tx, "schools");
    for (const row of rowsOf(document["groups"])) {
      const id = row["id"];
      if (typeof id !== "string") continue;
      const sealing = await newOwnerSeal(practice, row, id, GROUP_DETAIL_RECORD, JSON.stringify(detailOf(JSON.stringify(row["detail"] ?? {}))));
      await insertRows(tx, "groups", [row], { override: () => ({ ...sealing, school_id: known(schools, row["school_id"]) }) });
      for (const meeting of rowsOf(row["meetings"])) {
        if (typeof meeting["id"] !== "string") continue;
        const text = typeof meeting["text"] === "string" ? meeting["text"] : "";
        const sealedMeeting = await practice.vault.seal(id, sealing.key_wrapped, "note", meetingRecord(meeting["id"]), text);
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
    const locked = { goal: "", procedure: "", other_care: "" };
    return { school_requests: await ownerRows(practice, "school_requests", "number", locked, (id) => practice.schoolRecords.requests.requestDetail(id)) };
  },
  async importData({ practice, tx, document }) {
    const schools = await ids(tx, "schools");
    const groups = await ids(tx, "groups");
    const appointments = await ids(tx, "appointments");
    const clients = await existingIds(tx, "clients");
    for (const row of rowsOf(document["school_requests"])) {
      const id = row["id"];
      if (typeof id !== "string") continue;
      const sealing = await newOwnerSeal(practice, row, id, REQUEST_RECORD, JSON.stringify(requestDetailOf(JSON.stringify(row["detail"] ?? {}))));
      await insertRows(tx, "school_requests", [row], {
        override: () => ({
          ...sealing,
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
