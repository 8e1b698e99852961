// Group activities with classes or groups of pupils. Each group has a key of
// its own: its detail and the records of its meetings are sealed under it,
// so that a meeting never opens with a pupil's key.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import { isDate } from "../local-time";
import type { PracticeScope } from "../scope";
import { oldKeyError } from "../sealed";
import { GROUP_KINDS, programmeLength, type ProgrammeLength } from "./kinds";
import { GROUP_DETAIL_RECORD, groupOwner, isLocked, meetingRecord } from "./seal-records";
import { cut, requireSchool } from "./schools";

export interface GroupRow {
  readonly id: string;
  readonly school_id: string | null;
  readonly kind: string;
  readonly topic: string;
  readonly class_name: string;
  readonly planned: number;
  readonly participants: number;
  readonly status: "active" | "closed";
  readonly created_at: string;
  readonly closed_at: string | null;
  readonly demo: number;
  readonly key_gen: number;
}

export interface ListedGroup extends GroupRow {
  readonly meetings: number;
  readonly last_meeting: string | null;
}

export interface GroupDetail {
  readonly goal: string;
  readonly members: readonly string[];
  readonly methods: string;
  readonly consultation: string;
  readonly followup: string;
  readonly evaluation: string;
  readonly closing: string;
  readonly co_worker: string;
}

export const EMPTY_DETAIL: GroupDetail = {
  goal: "",
  members: [],
  methods: "",
  consultation: "",
  followup: "",
  evaluation: "",
  closing: "",
  co_worker: "",
};

export interface GroupInput {
  readonly id?: string;
  readonly kind: string;
  readonly topic: string;
  readonly school_id?: string | null;
  readonly class_name?: string;
  readonly planned?: number;
  /** Taken when no member list is kept. */
  readonly participants?: number;
  readonly detail?: Partial<GroupDetail>;
}

export interface MeetingRow {
  readonly id: string;
  readonly group_id: string;
  readonly date: string;
  readonly minutes: number;
  readonly created_at: string;
  readonly updated_at: string;
  readonly key_gen: number;
}

export interface MeetingInput {
  readonly groupId: string;
  readonly id?: string;
  readonly date: string;
  readonly minutes: number;
  readonly text: string;
}

export const groupTexts = {
  kind: "Neznámy druh činnosti.",
  topic: "Vyplňte tému činnosti (napr. Prevencia šikanovania).",
  planned: "Plánovaný počet stretnutí zadajte od 0 do 100.",
  missing: "Skupinová činnosť neexistuje.",
  meetingDate: "Zadajte dátum stretnutia.",
  minutes: "Dĺžku zadajte od 5 do 600 minút.",
  noMeeting: "Stretnutie neexistuje.",
};

const GROUP_COLUMNS = "id, school_id, kind, topic, class_name, planned, participants, status, created_at, closed_at, demo, key_gen";
const MEETING_COLUMNS = "id, group_id, date, minutes, created_at, updated_at, key_gen";
const TOPIC_LENGTH = 120;
const CLASS_LENGTH = 40;
const DETAIL_TEXTS = ["goal", "methods", "consultation", "followup", "evaluation", "closing", "co_worker"] as const;

/** A stored detail with every field present: missing or odd fields read as empty. */
export function detailOf(json: string): GroupDetail {
  let parsed: unknown;
  try {
    parsed = JSON.parse(json);
  } catch {
    return EMPTY_DETAIL;
  }
  if (typeof parsed !== "object" || parsed === null) return EMPTY_DETAIL;
  const fields = parsed as Record<string, unknown>;
  const text = (value: unknown) => (typeof value === "string" ? value : "");
  const members = Array.isArray(fields["members"]) ? fields["members"].filter((name): name is string => typeof name === "string") : [];
  return { ...Object.fromEntries(DETAIL_TEXTS.map((name) => [name, text(fields[name])])), members } as unknown as GroupDetail;
}

function cleanDetail(detail: Partial<GroupDetail> | undefined): GroupDetail {
  const given = { ...EMPTY_DETAIL, ...detail };
  const members = (given.members ?? []).map((name) => name.trim()).filter((name) => name !== "");
  return { ...Object.fromEntries(DETAIL_TEXTS.map((name) => [name, (given[name] ?? "").trim()])), members } as unknown as GroupDetail;
}

export class Groups {
  constructor(private readonly scope: PracticeScope) {}

  /** Every group with the number of its meetings and the last meeting's date; active ones first. */
  groups(): Promise<ListedGroup[]> {
    return this.scope.db.all<ListedGroup>(
      `SELECT ${GROUP_COLUMNS.split(", ").map((column) => `g.${column}`).join(", ")},
          (SELECT count(*) FROM group_meetings m WHERE m.group_id = g.id) AS meetings,
          (SELECT max(date) FROM group_meetings m WHERE m.group_id = g.id) AS last_meeting
        FROM groups g ORDER BY g.status, g.created_at DESC, g.id`,
    );
  }

  async group(id: string, db: Connection = this.scope.db): Promise<GroupRow | null> {
    const [row] = await db.all<GroupRow>(`SELECT ${GROUP_COLUMNS} FROM groups WHERE id = ?`, [id]);
    return row ?? null;
  }

  /** The group's wrapped key, for whoever seals a record of the group elsewhere. */
  async groupKey(id: string): Promise<string> {
    return this.scope.sealed.ownerKey(this.scope.db, groupOwner(id));
  }

  async groupDetail(id: string, db: Connection = this.scope.db): Promise<GroupDetail> {
    const [row] = await db.all<{ sealed: string }>("SELECT sealed FROM groups WHERE id = ?", [id]);
    if (row === undefined) throw new FieldError("id", groupTexts.missing);
    return detailOf(await this.scope.sealed.open(db, groupOwner(id), "note", GROUP_DETAIL_RECORD, row.sealed));
  }

  programmeLength(group: Pick<ListedGroup, "meetings" | "planned">): ProgrammeLength {
    return programmeLength(group.meetings, group.planned);
  }

  async saveGroup(input: GroupInput, options: { readonly sample?: boolean } = {}): Promise<string> {
    this.scope.requireEditable();
    if (!GROUP_KINDS.some((kind) => kind.code === input.kind)) throw new FieldError("kind", groupTexts.kind);
    const topic = cut(input.topic, TOPIC_LENGTH);
    if (topic === "") throw new FieldError("topic", groupTexts.topic);
    const planned = input.planned ?? 0;
    if (!Number.isInteger(planned) || planned < 0 || planned > 100) throw new FieldError("planned", groupTexts.planned);
    const detail = cleanDetail(input.detail);
    const given = Math.round(Number(input.participants ?? 0));
    const participants = detail.members.length > 0 ? detail.members.length : Math.min(1000, Math.max(0, Number.isFinite(given) ? given : 0));
    const schoolId = input.school_id === "" ? null : (input.school_id ?? null);
    const className = cut(input.class_name, CLASS_LENGTH);
    const detailJson = JSON.stringify(detail);
    return transaction(this.scope.db, async (tx) => {
      await requireSchool(tx, schoolId);
      const values = [schoolId, input.kind, topic, className, planned, participants];
      if (input.id === undefined) {
        const id = ulid(this.scope.clock);
        const key = await this.scope.vault.newClientKey(id);
        const sealed = await this.scope.vault.seal(id, key, "note", GROUP_DETAIL_RECORD, detailJson);
        await tx.run(
          `INSERT INTO groups (id, school_id, kind, topic, class_name, planned, participants, key_wrapped, sealed, status, created_at, demo)
            VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'active', ?, ?)`,
          [id, ...values, key, sealed, this.scope.stamp(), options.sample === true ? 1 : 0],
        );
        await this.scope.log("group.save", null, topic, tx);
        return id;
      }
      const id = input.id;
      if ((await this.group(id, tx)) === null) throw new FieldError("id", groupTexts.missing);
      if (await isLocked(tx, "groups", id)) throw oldKeyError();
      const sealed = await this.scope.sealed.seal(tx, groupOwner(id), "note", GROUP_DETAIL_RECORD, detailJson);
      await tx.run(
        "UPDATE groups SET school_id = ?, kind = ?, topic = ?, class_name = ?, planned = ?, participants = ?, sealed = ?, key_gen = 0 WHERE id = ?",
        [...values, sealed, id],
      );
      await this.scope.log("group.save", null, topic, tx);
      return id;
    });
  }

  async closeGroup(id: string, closed: boolean): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const group = await this.group(id, tx);
      if (group === null) throw new FieldError("id", groupTexts.missing);
      if (closed) await tx.run("UPDATE groups SET status = 'closed', closed_at = ? WHERE id = ?", [this.scope.today(), id]);
      else await tx.run("UPDATE groups SET status = 'active', closed_at = NULL WHERE id = ?", [id]);
      await this.scope.log(closed ? "group.close" : "group.reopen", null, group.topic, tx);
    });
  }

  async deleteGroup(id: string): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const group = await this.group(id, tx);
      if (group === null) throw new FieldError("id", groupTexts.missing);
      await tx.run("DELETE FROM groups WHERE id = ?", [id]);
      await this.scope.log("group.delete", null, group.topic, tx);
    });
  }

  /** The group's meetings by date; inside a transaction pass its scope. */
  groupMeetings(groupId: string, db: Connection = this.scope.db): Promise<MeetingRow[]> {
    return db.all<MeetingRow>(`SELECT ${MEETING_COLUMNS} FROM group_meetings WHERE group_id = ? ORDER BY date, created_at`, [groupId]);
  }

  async readMeeting(groupId: string, meetingId: string, db: Connection = this.scope.db): Promise<string> {
    const [row] = await db.all<{ sealed: string }>("SELECT sealed FROM group_meetings WHERE id = ? AND group_id = ?", [meetingId, groupId]);
    if (row === undefined) throw new FieldError("id", groupTexts.noMeeting);
    return this.scope.sealed.open(db, groupOwner(groupId), "note", meetingRecord(meetingId), row.sealed);
  }

  async saveMeeting(input: MeetingInput): Promise<string> {
    this.scope.requireEditable();
    if (!isDate(input.date)) throw new FieldError("date", groupTexts.meetingDate);
    if (!Number.isInteger(input.minutes) || input.minutes < 5 || input.minutes > 600) throw new FieldError("minutes", groupTexts.minutes);
    return transaction(this.scope.db, async (tx) => {
      if ((await this.group(input.groupId, tx)) === null) throw new FieldError("groupId", groupTexts.missing);
      const id = input.id ?? ulid(this.scope.clock);
      if (input.id !== undefined) {
        const [own] = await tx.all("SELECT 1 FROM group_meetings WHERE id = ? AND group_id = ?", [id, input.groupId]);
        if (own === undefined) throw new FieldError("id", groupTexts.noMeeting);
        if (await isLocked(tx, "group_meetings", id)) throw oldKeyError();
      }
      const sealed = await this.scope.sealed.seal(tx, groupOwner(input.groupId), "note", meetingRecord(id), input.text);
      const now = this.scope.stamp();
      if (input.id === undefined) {
        await tx.run(
          "INSERT INTO group_meetings (id, group_id, date, minutes, sealed, created_at, updated_at, key_gen) VALUES (?, ?, ?, ?, ?, ?, ?, 0)",
          [id, input.groupId, input.date, input.minutes, sealed, now, now],
        );
      } else {
        await tx.run("UPDATE group_meetings SET date = ?, minutes = ?, sealed = ?, updated_at = ?, key_gen = 0 WHERE id = ?", [
          input.date,
          input.minutes,
          sealed,
          now,
          id,
        ]);
      }
      await this.scope.log(input.id === undefined ? "group.meeting" : "group.meeting.update", null, input.date, tx);
      return id;
    });
  }

  async deleteMeeting(groupId: string, meetingId: string): Promise<void> {
    this.scope.requireEditable();
    const deleted = await this.scope.db.run("DELETE FROM group_meetings WHERE id = ? AND group_id = ?", [meetingId, groupId]);
    if (deleted === 0) throw new FieldError("id", groupTexts.noMeeting);
  }
}
