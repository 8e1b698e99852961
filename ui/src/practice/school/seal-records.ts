// What the school records seal, each under the key of its own owner:
//
// | value                | owner            | kind   | record                |
// |----------------------|------------------|--------|-----------------------|
// | group detail (JSON)  | the group        | `note` | "detail"              |
// | meeting text         | the group        | `note` | "meeting-" + meeting  |
// | request detail (JSON)| the request      | `note` | "request"             |
//
// A meeting is sealed under its group's key, never a pupil's, and its record
// carries a prefix so that no meeting id can ever stand for the detail.
import type { Connection } from "../connection";
import { lockedBy, sealedTable } from "../generations/sealed-tables";
import type { Owner } from "../sealed";

export const groupOwner = (id: string): Owner => ({ table: "groups", id });
export const requestOwner = (id: string): Owner => ({ table: "school_requests", id });

export const GROUP_DETAIL_RECORD = "detail";
export const REQUEST_RECORD = "request";
export const meetingRecord = (meetingId: string) => `meeting-${meetingId}`;

/** Whether the row's sealed value is locked by an older key generation not restored yet. */
export async function isLocked(db: Connection, table: "groups" | "group_meetings" | "school_requests", id: string): Promise<boolean> {
  const [row] = await db.all<{ key_gen: number }>(`SELECT key_gen FROM ${table} WHERE id = ?`, [id]);
  if (row === undefined || row.key_gen === 0) return false;
  const [locked] = await db.all(`SELECT 1 FROM ${table} WHERE ${lockedBy(sealedTable(table))} AND ${table}.id = ?2`, [row.key_gen, id]);
  return locked !== undefined;
}
