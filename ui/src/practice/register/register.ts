// The register of activities of a counselling centre: records saved by hand
// or drafted from appointments and notes, marked once transcribed into the
// state's register, summed up per employee, and checked for gaps.
import { displayName } from "../clients/guardian-input";
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import type { RecordsScope } from "../records/records-scope";
import { activityCode, codeOfKind, defaultSubkind, meetings, ACTIVITY_CODES } from "./codes";
import { addDays } from "../calendar/wall-time";
import { clientName } from "../records/records-scope";
import { periodLabel, type Period } from "./register-period";
import { checkRecord, groupIds, missingItems, RECORD_COLUMNS, registerTexts, type RegisterInput, type RegisterRecord } from "./register-record";
import { summaryTexts, type PeriodSummary } from "./summary-file";
import { transcriptionTable, type TranscriptionTable } from "./transcription";

/** The register codes a group activity's own kind maps to. */
const GROUP_ACTIVITIES: ReadonlySet<string> = new Set(["prevention", "depistage", "crisis"]);

export interface Gaps {
  /** Done appointments in the period that no record refers to. */
  readonly appointments: { id: string; client_id: string; start: string; kind: string }[];
  /** Records of the period with what they still lack. */
  readonly incomplete: { record: RegisterRecord; missing: string[] }[];
}

export interface CodeSummary {
  count: number;
  minutes: number;
  individual: number;
  group: number;
  meetings: number;
}

export interface EmployeeSummary {
  readonly employee: string;
  readonly children: number;
  readonly codes: Record<string, CodeSummary>;
}

const SELECT = `SELECT ${RECORD_COLUMNS} FROM evupp_records`;

export class Register {
  constructor(private readonly scope: RecordsScope) {}

  /** Records of [from, to] by date and creation. */
  async list(from: string, to: string): Promise<RegisterRecord[]> {
    return this.visible(await this.scope.db.all<RegisterRecord>(`${SELECT} WHERE date >= ? AND date <= ? ORDER BY date, employee, created_at`, [from, to]));
  }

  async all(): Promise<RegisterRecord[]> {
    return this.visible(await this.scope.db.all<RegisterRecord>(`${SELECT} ORDER BY date, employee, created_at`));
  }

  async get(id: string): Promise<RegisterRecord | null> {
    const [row] = this.visible(await this.scope.db.all<RegisterRecord>(`${SELECT} WHERE id = ?`, [id]));
    return row ?? null;
  }

  async ofClient(clientId: string): Promise<RegisterRecord[]> {
    if (!this.scope.isVisible(clientId)) return [];
    return this.scope.db.all<RegisterRecord>(`${SELECT} WHERE client_id = ? ORDER BY date DESC, created_at DESC`, [clientId]);
  }

  async ofSource(source: { appointment_id?: string | null; note_id?: string | null }): Promise<RegisterRecord[]> {
    const rows = await this.scope.db.all<RegisterRecord>(`${SELECT} WHERE appointment_id = ? OR note_id = ? ORDER BY created_at`, [
      source.appointment_id ?? null,
      source.note_id ?? null,
    ]);
    return this.visible(rows);
  }

  /** The child's latest record. */
  async last(clientId: string): Promise<RegisterRecord | null> {
    const [row] = await this.ofClient(clientId);
    return row ?? null;
  }

  private visible(rows: RegisterRecord[]): RegisterRecord[] {
    return rows.filter((row) => (row.client_id === null || this.scope.isVisible(row.client_id)) && groupIds(row).every((id) => this.scope.isVisible(id)));
  }

  async save(input: RegisterInput): Promise<RegisterRecord> {
    this.scope.requireEditable();
    const record = checkRecord(input);
    const id = record.id ?? ulid(this.scope.clock);
    const now = this.scope.stamp();
    return transaction(this.scope.db, async (tx) => {
      for (const child of [record.client_id, ...record.group_ids]) {
        if (child !== null) await this.requireChild(tx, child);
      }
      const values = [
        record.date,
        record.employee,
        record.client_id,
        record.activity,
        record.subkind,
        record.minutes,
        record.form,
        JSON.stringify(record.group_ids),
        record.participants,
        record.kindergarten ? 1 : 0,
        record.co_worker,
        record.reason,
        record.level,
        record.appointment_id,
        record.note_id,
      ];
      const changed = await tx.run(
        `UPDATE evupp_records SET date = ?, employee = ?, client_id = ?, activity = ?, subkind = ?, minutes = ?, form = ?, group_ids = ?,
          participants = ?, kindergarten = ?, co_worker = ?, reason = ?, level = ?, appointment_id = ?, note_id = ?, updated_at = ? WHERE id = ?`,
        [...values, now, id],
      );
      if (changed === 0) {
        await tx.run(
          `INSERT INTO evupp_records (date, employee, client_id, activity, subkind, minutes, form, group_ids, participants, kindergarten,
            co_worker, reason, level, appointment_id, note_id, id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
          [...values, id, now, now],
        );
      }
      await this.scope.log("evupp.save", record.client_id, record.activity, tx);
      const [row] = await tx.all<RegisterRecord>(`${SELECT} WHERE id = ?`, [id]);
      return row!;
    });
  }

  async remove(id: string): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const [row] = await tx.all<RegisterRecord>(`${SELECT} WHERE id = ?`, [id]);
      if (row === undefined) return;
      await tx.run("DELETE FROM evupp_records WHERE id = ?", [id]);
      await this.scope.log("evupp.delete", row.client_id, `${row.date} ${row.activity}`, tx);
    });
  }

  /** A record as the appointment suggests it, not yet saved. */
  async draftFromAppointment(appointmentId: string): Promise<RegisterInput> {
    const [appointment] = await this.scope.db.all<{ id: string; client_id: string; partner_id: string | null; start: string; minutes: number; kind: string }>(
      "SELECT id, client_id, partner_id, start, minutes, kind FROM appointments WHERE id = ?",
      [appointmentId],
    );
    if (appointment === undefined || !this.scope.isVisible(appointment.client_id)) throw new FieldError("appointment_id", "Termín už neexistuje.");
    return this.draft({
      date: appointment.start.slice(0, 10),
      clientId: appointment.client_id,
      partnerId: appointment.partner_id,
      minutes: appointment.minutes,
      kind: appointment.kind,
      appointmentId: appointment.id,
      noteId: null,
    });
  }

  /** A record as a note suggests it, with the note outline and the practitioner's role deciding the code. */
  async draftFromNote(note: { id: string; client_id: string; date: string; appointment_id: string | null }, outlineId: string, role = ""): Promise<RegisterInput> {
    const [appointment] = await this.scope.db.all<{ minutes: number; partner_id: string | null }>(
      "SELECT minutes, partner_id FROM appointments WHERE id = ?",
      [note.appointment_id],
    );
    const roles = role === "" ? this.scope.roles : [role, ...this.scope.roles];
    return this.draft(
      {
        date: note.date,
        clientId: note.client_id,
        partnerId: appointment?.partner_id ?? null,
        minutes: appointment?.minutes ?? 0,
        kind: outlineId,
        appointmentId: note.appointment_id,
        noteId: note.id,
      },
      roles,
    );
  }

  /** A record from an uploaded or issued document: the diagnostic report or another written report. */
  async draftFromDocument(document: { client_id: string; date: string; report: boolean }): Promise<RegisterInput> {
    return this.draft({ date: document.date, clientId: document.client_id, partnerId: null, minutes: 0, kind: document.report ? "report" : "written", appointmentId: null, noteId: null });
  }

  /**
   * A record of a group activity's meeting: prevention, depistage or a crisis
   * intervention by the group's kind (anything else counts as prevention), in
   * group form with the group's participants and no child.
   */
  draftFromGroup(group: { readonly kind: string; readonly participants: number }, meeting: { readonly date: string; readonly minutes: number }): RegisterInput {
    const activity = GROUP_ACTIVITIES.has(group.kind) ? group.kind : "prevention";
    return {
      date: meeting.date,
      employee: this.employee(),
      client_id: null,
      activity,
      subkind: "",
      minutes: activityCode(activity)!.minutes ? meeting.minutes : 0,
      form: "group",
      group_ids: [],
      participants: group.participants,
      kindergarten: false,
      co_worker: "",
      reason: "",
      level: null,
      appointment_id: null,
      note_id: null,
    };
  }

  private async draft(
    source: { date: string; clientId: string; partnerId: string | null; minutes: number; kind: string; appointmentId: string | null; noteId: string | null },
    roles: readonly string[] = this.scope.roles,
  ): Promise<RegisterInput> {
    const activity = codeOfKind(source.kind);
    const code = activityCode(activity)!;
    const history = await this.ofClient(source.clientId);
    const withReason = history.find((record) => record.reason !== "");
    const counselling = activity === "counselling";
    const fallbackSubkind = counselling ? (history[0]?.subkind || defaultSubkind(this.scope.current.default_subkind, roles)) : "";
    return {
      date: source.date,
      employee: this.employee(),
      client_id: source.clientId,
      activity,
      subkind: counselling && withReason?.subkind ? withReason.subkind : fallbackSubkind,
      minutes: code.minutes ? source.minutes : 0,
      form: source.partnerId === null ? "individual" : "group",
      group_ids: source.partnerId === null ? [] : [source.partnerId],
      participants: 0,
      kindergarten: false,
      co_worker: "",
      reason: withReason?.reason ?? "",
      level: withReason?.level ?? null,
      appointment_id: source.appointmentId,
      note_id: source.noteId,
    };
  }

  /** The one-click record: saved at once unless items are missing or the appointment already has one. */
  async quickFromAppointment(appointmentId: string): Promise<{ record: RegisterRecord | null; missing: string[] }> {
    this.scope.requireEditable();
    if ((await this.ofSource({ appointment_id: appointmentId })).length > 0) return { record: null, missing: [] };
    const draft = await this.draftFromAppointment(appointmentId);
    const missing = missingItems({ ...draft, others: draft.group_ids });
    if (missing.length > 0) return { record: null, missing };
    return { record: await this.save(draft), missing: [] };
  }

  missing(record: RegisterRecord): string[] {
    return missingItems({ ...record, others: groupIds(record) });
  }

  async markTranscribed(ids: readonly string[], flag: boolean): Promise<void> {
    this.scope.requireEditable();
    if (ids.length === 0) return;
    await transaction(this.scope.db, async (tx) => {
      for (const id of ids) await tx.run("UPDATE evupp_records SET transcribed_at = ? WHERE id = ?", [flag ? this.scope.stamp() : null, id]);
      await this.scope.log("evupp.transcribed", null, `${ids.length} ${flag ? "prepísaných" : "vrátených"}`, tx);
    });
  }

  /** Done appointments without a record, and records still lacking items, in [from, to]. */
  async gaps(from: string, to: string): Promise<Gaps> {
    const appointments = await this.scope.db.all<{ id: string; client_id: string; start: string; kind: string }>(
      `SELECT a.id, a.client_id, a.start, a.kind FROM appointments AS a
        WHERE a.status = 'done' AND substr(a.start, 1, 10) >= ? AND substr(a.start, 1, 10) <= ?
          AND NOT EXISTS (SELECT 1 FROM evupp_records AS r WHERE r.appointment_id = a.id)
        ORDER BY a.start`,
      [from, to],
    );
    const incomplete = (await this.list(from, to))
      .map((record) => ({ record, missing: this.missing(record) }))
      .filter((entry) => entry.missing.length > 0);
    return { appointments: appointments.filter((row) => this.scope.isVisible(row.client_id)), incomplete };
  }

  /** Per employee, records of [from, to): distinct children and per code counts, minutes and meetings. */
  async summary(from: string, to: string): Promise<EmployeeSummary[]> {
    const rows = await this.scope.db.all<RegisterRecord>(`${SELECT} WHERE date >= ? AND date < ? ORDER BY employee`, [from, to]);
    const byEmployee = new Map<string, { children: Set<string>; codes: Record<string, CodeSummary> }>();
    for (const row of rows) {
      const entry = byEmployee.get(row.employee) ?? { children: new Set<string>(), codes: {} };
      byEmployee.set(row.employee, entry);
      for (const child of [row.client_id, ...groupIds(row)]) if (child !== null) entry.children.add(child);
      const sums = (entry.codes[row.activity] ??= { count: 0, minutes: 0, individual: 0, group: 0, meetings: 0 });
      sums.count += 1;
      sums.minutes += row.minutes;
      sums[row.form] += 1;
      sums.meetings += meetings(row.activity, row.minutes, row.kindergarten === 1);
    }
    const order = (codes: Record<string, CodeSummary>) =>
      Object.fromEntries(ACTIVITY_CODES.filter((code) => code.code in codes).map((code) => [code.code, codes[code.code]!]));
    return [...byEmployee.entries()]
      .sort(([a], [b]) => a.localeCompare(b, "sk"))
      .map(([employee, entry]) => ({ employee, children: entry.children.size, codes: order(entry.codes) }));
  }

  /** Each employee's summary over the period, its last day included. */
  async periodSummary(period: Period): Promise<PeriodSummary[]> {
    const until = addDays(period.to, 1);
    return (await this.summary(period.from, until)).map((summary) => ({
      ...summary,
      employee: summary.employee || summaryTexts.noName,
      from: period.from,
      to: period.to,
    }));
  }

  /** How many records of [from, to] still wait to be transcribed. */
  async untranscribed(from: string, to: string): Promise<number> {
    return (await this.list(from, to)).filter((record) => record.transcribed_at === null).length;
  }

  /** The table to copy into the state register, with the children's names. */
  async transcribe(from: string, to: string): Promise<TranscriptionTable> {
    const [records, clients] = await Promise.all([this.list(from, to), this.scope.clients.list("all")]);
    const names = new Map(clients.map((client) => [client.id, clientName(client)]));
    return transcriptionTable(records, (id) => names.get(id) ?? "");
  }

  /** The journal's note of the table leaving the program as a file. */
  async exported(format: "csv" | "pdf", period: Period): Promise<void> {
    await this.scope.log("evupp.export", null, `${format} ${periodLabel(period)}`);
  }

  async printed(period: Period): Promise<void> {
    await this.scope.log("evupp.print", null, periodLabel(period));
  }

  private employee(): string {
    return displayName(this.scope.current);
  }

  private async requireChild(tx: Connection, id: string): Promise<void> {
    const [row] = await tx.all("SELECT 1 FROM clients WHERE id = ?", [id]);
    if (row === undefined) throw new FieldError("client_id", registerTexts.child);
  }
}
