// Appointments: checked, stored, listed, moved through their statuses and
// deleted, with every change in the journal.
import type { Clients } from "../clients/clients";
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import type { PracticeScope } from "../scope";
import { checkAppointment, type AppointmentInput, type CheckedAppointment } from "./appointment-input";
import { APPOINTMENT_COLUMNS, STATUSES, type AppointmentRow, type AppointmentStatus, type SeriesRow, SERIES_COLUMNS } from "./rows";
import { addDays, addMinutes, dayOf, intersects } from "./wall-time";

export const appointmentRuleTexts = {
  missing: "Termín už neexistuje.",
  doneStays: "Termín, ktorý prebehol, sa nemaže – je súčasťou dokumentácie.",
  status: "Neznámy stav termínu.",
  following: " · aj nasledujúce",
  seriesCount: (count: number) => ` · ${count} termínov série`,
};

export type Scope = "one" | "following";

/** Billing's pricing of new appointments, inside the transaction that created them. */
export type AppointmentPricing = (tx: Connection, ids: readonly string[], fromList: boolean) => Promise<void>;

const BY_ID = `SELECT ${APPOINTMENT_COLUMNS} FROM appointments WHERE id = ?`;
const HOLDING_FROM = `SELECT ${APPOINTMENT_COLUMNS} FROM appointments WHERE status IN ('planned','done') AND start >= ? AND start < ? ORDER BY start`;

/** An appointment with the names of its client and partner, for the calendar and lists. */
export interface NamedAppointment extends AppointmentRow {
  readonly first_name: string;
  readonly last_name: string;
  readonly partner_first: string | null;
  readonly partner_last: string | null;
}

const NAMED = `SELECT ${APPOINTMENT_COLUMNS
  .split(", ")
  .map((column) => `a.${column}`)
  .join(", ")}, c.first_name, c.last_name, p.first_name AS partner_first, p.last_name AS partner_last
  FROM appointments AS a JOIN clients AS c ON c.id = a.client_id LEFT JOIN clients AS p ON p.id = a.partner_id`;

// What the appointment form sets, in one order for inserting and updating.
const INPUT_COLUMNS = ["client_id", "partner_id", "start", "minutes", "kind", "place", "price_cents", "memo", "room_id", "workplace_id", "online_url"] as const;

const inputValues = (checked: CheckedAppointment) => INPUT_COLUMNS.map((column) => checked[column]);

const INSERT = `INSERT INTO appointments (${INPUT_COLUMNS.join(", ")}, id, status, created_at, series_id, series_at)
  VALUES (${INPUT_COLUMNS.map(() => "?").join(", ")}, ?, 'planned', ?, ?, ?)`;

const UPDATE = `UPDATE appointments SET ${INPUT_COLUMNS.map((column) => `${column} = ?`).join(", ")} WHERE id = ?`;

export class Appointments {
  /** Billing plugs in here to price what the calendar creates. */
  pricing: AppointmentPricing | undefined;

  constructor(
    private readonly scope: PracticeScope,
    private readonly clients: Clients,
  ) {}

  validate(input: AppointmentInput): CheckedAppointment {
    return checkAppointment(input, this.scope.words, this.scope.mode === "private");
  }

  async appointment(id: string, db: Connection = this.scope.db): Promise<AppointmentRow | null> {
    const [row] = await db.all<AppointmentRow>(BY_ID, [id]);
    return row === undefined || !this.visible(row) ? null : row;
  }

  /** Appointments starting in [from, to), ordered by start; a couple's stays visible when either client is. */
  async between(from: string, to: string): Promise<NamedAppointment[]> {
    const rows = await this.scope.db.all<NamedAppointment>(`${NAMED} WHERE a.start >= ? AND a.start < ? ORDER BY a.start`, [from, to]);
    return rows.filter((row) => this.visible(row));
  }

  /** Where the client is the main client or the partner, newest first. */
  async ofClient(clientId: string): Promise<NamedAppointment[]> {
    if (!this.scope.isVisible(clientId)) return [];
    return this.scope.db.all<NamedAppointment>(`${NAMED} WHERE a.client_id = ? OR a.partner_id = ? ORDER BY a.start DESC`, [clientId, clientId]);
  }

  async next(clientId: string): Promise<AppointmentRow | null> {
    const [row] = await this.scope.db.all<AppointmentRow>(
      `SELECT ${APPOINTMENT_COLUMNS} FROM appointments WHERE (client_id = ? OR partner_id = ?) AND status = 'planned' AND start >= ? ORDER BY start LIMIT 1`,
      [clientId, clientId, this.scope.stamp()],
    );
    return row ?? null;
  }

  /** Each client's next planned start. */
  async nextStarts(): Promise<Map<string, string>> {
    const rows = await this.scope.db.all<{ client_id: string; start: string }>(
      "SELECT client_id, min(start) AS start FROM appointments WHERE status = 'planned' AND start >= ? GROUP BY client_id",
      [this.scope.stamp()],
    );
    return new Map(rows.map((row) => [row.client_id, row.start]));
  }

  /** Planned and done appointments from the day on, with their clients' short labels. */
  async busyFrom(date: string, until = "9999-12-31"): Promise<NamedAppointment[]> {
    return this.scope.db.all<NamedAppointment>(
      `${NAMED} WHERE a.status IN ('planned','done') AND a.start >= ? AND a.start < ? ORDER BY a.start`,
      [`${date}T00:00`, `${until}T00:00`],
    );
  }

  /** Planned and done appointments sharing a minute with the interval; they warn, they do not prevent saving. */
  async overlaps(start: string, minutes: number, ignoreId: string | null = null, db: Connection = this.scope.db): Promise<AppointmentRow[]> {
    const from = `${addDays(dayOf(start), -1)}T00:00`;
    const rows = await db.all<AppointmentRow>(HOLDING_FROM, [from, addMinutes(start, minutes)]);
    return rows.filter((row) => row.id !== ignoreId && intersects(row.start, row.minutes, start, minutes));
  }

  async create(input: AppointmentInput, db: Connection = this.scope.db): Promise<AppointmentRow> {
    this.scope.requireEditable();
    const checked = this.validate(input);
    return transaction(db, async (tx) => {
      const row = await this.insert(tx, checked, { seriesId: null, seriesAt: null });
      await this.scope.log("appointment.create", checked.client_id, checked.start, tx);
      const [priced] = await this.priced(tx, [row], input.price_from_list === true);
      return priced!;
    });
  }

  /** The rows after billing priced them, read again inside the transaction. */
  async priced(tx: Connection, rows: readonly AppointmentRow[], fromList: boolean): Promise<AppointmentRow[]> {
    if (this.pricing === undefined) return [...rows];
    await this.pricing(tx, rows.map((row) => row.id), fromList);
    return Promise.all(rows.map((row) => this.require(tx, row.id)));
  }

  /** Inserts a checked appointment inside a transaction; the caller logs. */
  async insert(tx: Connection, checked: CheckedAppointment, series: { seriesId: string | null; seriesAt: string | null }): Promise<AppointmentRow> {
    await this.clients.requireClient(tx, checked.client_id);
    if (checked.partner_id !== null) await this.clients.requireClient(tx, checked.partner_id);
    const id = ulid(this.scope.clock);
    await tx.run(INSERT, [...inputValues(checked), id, this.scope.stamp(), series.seriesId, series.seriesAt]);
    const [row] = await tx.all<AppointmentRow>(BY_ID, [id]);
    return row!;
  }

  /** Rewrites one appointment. */
  async updateOne(id: string, input: AppointmentInput, db: Connection = this.scope.db): Promise<AppointmentRow> {
    this.scope.requireEditable();
    const checked = this.validate(input);
    return transaction(db, async (tx) => {
      await this.require(tx, id);
      await this.clients.requireClient(tx, checked.client_id);
      await tx.run(UPDATE, [...inputValues(checked), id]);
      await this.scope.log("appointment.update", checked.client_id, checked.start, tx);
      return this.require(tx, id);
    });
  }

  /** Sets the outcome; cancelling "this and the following" cancels the series' later planned appointments too. */
  async setStatus(id: string, status: AppointmentStatus, scope: Scope = "one"): Promise<void> {
    this.scope.requireEditable();
    if (!STATUSES.includes(status)) throw new FieldError("status", appointmentRuleTexts.status);
    await transaction(this.scope.db, async (tx) => {
      const appointment = await this.require(tx, id);
      if (scope === "following" && status === "cancelled" && appointment.series_id !== null) {
        const planned = (await this.following(appointment, tx)).filter((row) => row.id === id || row.status === "planned");
        for (const row of planned) await this.cancel(tx, row);
        await this.scope.log("appointment.cancelled", appointment.client_id, appointment.start + appointmentRuleTexts.seriesCount(planned.length), tx);
        return;
      }
      if (status === "cancelled") await this.cancel(tx, appointment);
      else await tx.run("UPDATE appointments SET status = ? WHERE id = ?", [status, id]);
      if (status === "done") {
        for (const client of [appointment.client_id, appointment.partner_id]) {
          if (client !== null) await this.clients.touchContact(client, dayOf(appointment.start), tx);
        }
      }
      await this.scope.log(`appointment.${status}`, appointment.client_id, appointment.start, tx);
    });
  }

  /** Deletes the appointment, or it and the following ones of its series that did not take place. */
  async delete(id: string, scope: Scope = "one"): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const appointment = await this.require(tx, id);
      if (appointment.status === "done") throw new FieldError("status", appointmentRuleTexts.doneStays);
      const doomed =
        scope === "following" && appointment.series_id !== null
          ? (await this.following(appointment, tx)).filter((row) => row.status !== "done")
          : [appointment];
      for (const row of doomed) {
        if (row.center_appt !== null) {
          await tx.run("INSERT OR REPLACE INTO center_cancelled (center_appt, version, data) VALUES (?, ?, ?)", [
            row.center_appt,
            row.center_version,
            JSON.stringify({ start: row.start, minutes: row.minutes, room_id: row.room_id }),
          ]);
        }
        await tx.run("DELETE FROM appointments WHERE id = ?", [row.id]);
      }
      if (appointment.series_id !== null) {
        await tx.run(
          "DELETE FROM series WHERE id = ? AND invite_seq = 0 AND NOT EXISTS (SELECT 1 FROM appointments WHERE series_id = ?)",
          [appointment.series_id, appointment.series_id],
        );
      }
      const detail = doomed.length > 1 ? appointment.start + appointmentRuleTexts.seriesCount(doomed.length) : appointment.start;
      await this.scope.log("appointment.delete", appointment.client_id, detail, tx);
    });
  }

  /** The appointment and the later ones of its series. */
  async following(appointment: AppointmentRow, db: Connection = this.scope.db): Promise<AppointmentRow[]> {
    if (appointment.series_id === null) return [appointment];
    const slot = appointment.series_at ?? appointment.start;
    return db.all<AppointmentRow>(
      `SELECT ${APPOINTMENT_COLUMNS} FROM appointments WHERE series_id = ? AND (id = ? OR coalesce(series_at, start) > ?) ORDER BY coalesce(series_at, start)`,
      [appointment.series_id, appointment.id, slot],
    );
  }

  async series(id: string, db: Connection = this.scope.db): Promise<SeriesRow | null> {
    const [row] = await db.all<SeriesRow>(`SELECT ${SERIES_COLUMNS} FROM series WHERE id = ?`, [id]);
    return row ?? null;
  }

  async seriesAppointments(id: string, db: Connection = this.scope.db): Promise<AppointmentRow[]> {
    return db.all<AppointmentRow>(`SELECT ${APPOINTMENT_COLUMNS} FROM appointments WHERE series_id = ? ORDER BY coalesce(series_at, start)`, [id]);
  }

  /** Raises the invitation sequence after an invitation was sent. */
  async bumpInvite(target: { readonly series: string } | { readonly appointment: string }): Promise<void> {
    if ("series" in target) await this.scope.db.run("UPDATE series SET invite_seq = invite_seq + 1 WHERE id = ?", [target.series]);
    else await this.scope.db.run("UPDATE appointments SET invite_seq = invite_seq + 1 WHERE id = ?", [target.appointment]);
  }

  async require(db: Connection, id: string): Promise<AppointmentRow> {
    const row = await this.appointment(id, db);
    if (row === null) throw new FieldError("id", appointmentRuleTexts.missing);
    return row;
  }

  // A planned future appointment that is cancelled leaves a slot to offer to someone waiting.
  private async cancel(tx: Connection, appointment: AppointmentRow): Promise<void> {
    await tx.run("UPDATE appointments SET status = 'cancelled' WHERE id = ?", [appointment.id]);
    if (appointment.status !== "planned" || appointment.start <= this.scope.stamp()) return;
    const online = appointment.kind === "online" || appointment.online_url !== "";
    await tx.run("INSERT INTO freed_slots (id, start, minutes, place, created_at) VALUES (?, ?, ?, ?, ?)", [
      ulid(this.scope.clock),
      appointment.start,
      appointment.minutes,
      online ? "online" : appointment.place,
      this.scope.stamp(),
    ]);
  }

  private visible(row: { readonly client_id: string; readonly partner_id: string | null }): boolean {
    return this.scope.isVisible(row.client_id) || (row.partner_id !== null && this.scope.isVisible(row.partner_id));
  }
}
