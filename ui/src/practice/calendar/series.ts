// Series: planned around holidays and the calendar, created in one
// transaction, and split when "this and the following" change.
import { transaction } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import type { PracticeScope } from "../scope";
import type { AppointmentInput } from "./appointment-input";
import { appointmentRuleTexts, type Appointments, type NamedAppointment } from "./appointments";
import type { AppointmentRow, SeriesRow } from "./rows";
import { isFrequency, planSeries, ruleSlots, type SeriesPlan, type SeriesRule } from "./series-rule";
import { addDays, dayOf } from "./wall-time";

export const seriesTexts = {
  frequency: "Vyberte, ako často sa termín opakuje.",
  count: "Séria má aspoň 2 termíny.",
  until: "Posledný deň musí byť po prvom termíne.",
  tooFew: "Séria by mala menej ako 2 termíny – skontrolujte dátum „do“.",
  created: (count: number) => ` · séria ${count} termínov`,
};

/** "Jana N." */
export const shortLabel = (row: Pick<NamedAppointment, "first_name" | "last_name">) =>
  `${row.first_name} ${row.last_name.slice(0, 1)}.`.trim();

export interface CreatedSeries {
  readonly series: SeriesRow;
  readonly appointments: readonly AppointmentRow[];
  readonly plan: SeriesPlan;
}

export class Series {
  constructor(
    private readonly scope: PracticeScope,
    private readonly appointments: Appointments,
  ) {}

  /** The slots of a new series with what skips them; null for an invalid start or length. */
  async plan(start: string, minutes: number, rule: SeriesRule): Promise<SeriesPlan | null> {
    if (!isFrequency(rule.freq)) return null;
    const busy = start.length >= 10 ? await this.appointments.busyFrom(addDays(dayOf(start), -1)) : [];
    return planSeries(start, minutes, rule, busy.map((row) => ({ start: row.start, minutes: row.minutes, label: shortLabel(row) })));
  }

  async create(input: AppointmentInput, rule: SeriesRule): Promise<CreatedSeries> {
    this.scope.requireEditable();
    const checked = this.appointments.validate(input);
    if (!isFrequency(rule.freq)) throw new FieldError("freq", seriesTexts.frequency);
    if (rule.count != null && (!Number.isInteger(rule.count) || rule.count < 2)) throw new FieldError("count", seriesTexts.count);
    if (rule.until != null && !(rule.until > dayOf(checked.start))) throw new FieldError("until", seriesTexts.until);
    const plan = await this.plan(checked.start, checked.minutes, rule);
    if (plan === null || plan.kept.length < 2) throw new FieldError("until", seriesTexts.tooFew);
    return transaction(this.scope.db, async (tx) => {
      const id = ulid(this.scope.clock);
      await tx.run(
        "INSERT INTO series (id, client_id, freq, first, count, minutes, kind, place, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        [id, checked.client_id, rule.freq, checked.start, plan.ruleCount, checked.minutes, checked.kind, checked.place, this.scope.stamp()],
      );
      const rows: AppointmentRow[] = [];
      for (const [index, start] of plan.kept.entries()) {
        const slot = { ...checked, start, memo: index === 0 ? checked.memo : "" };
        rows.push(await this.appointments.insert(tx, slot, { seriesId: id, seriesAt: start }));
      }
      await this.scope.log("appointment.create", checked.client_id, checked.start + seriesTexts.created(rows.length), tx);
      const priced = await this.appointments.priced(tx, rows, input.price_from_list === true);
      return { series: (await this.appointments.series(id, tx))!, appointments: priced, plan };
    });
  }

  /**
   * Changes the appointment and the following ones of its series. From the
   * first slot the series itself changes; from a later one the series is
   * cut there and the rest becomes a new series from the new start.
   */
  async updateFollowing(id: string, input: AppointmentInput): Promise<AppointmentRow> {
    this.scope.requireEditable();
    const checked = this.appointments.validate(input);
    const appointment = await this.appointments.require(this.scope.db, id);
    const series = appointment.series_id === null ? null : await this.appointments.series(appointment.series_id);
    const oldSlots = series === null ? [] : ruleSlots(series.first, series.freq, series.count);
    const index = oldSlots.indexOf(appointment.series_at ?? appointment.start);
    if (series === null || index < 0) return this.appointments.updateOne(id, input);
    const newSlots = ruleSlots(checked.start, series.freq, series.count - index);
    return transaction(this.scope.db, async (tx) => {
      let target = series.id;
      if (index === 0) {
        await tx.run("UPDATE series SET first = ?, minutes = ?, kind = ?, place = ? WHERE id = ?", [
          checked.start,
          checked.minutes,
          checked.kind,
          checked.place,
          series.id,
        ]);
      } else {
        target = ulid(this.scope.clock);
        await tx.run(
          "INSERT INTO series (id, client_id, freq, first, count, minutes, kind, place, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
          [target, series.client_id, series.freq, checked.start, series.count - index, checked.minutes, checked.kind, checked.place, this.scope.stamp()],
        );
        await tx.run("UPDATE series SET count = ? WHERE id = ?", [index, series.id]);
      }
      for (const row of await this.appointments.following(appointment, tx)) {
        const r = oldSlots.indexOf(row.series_at ?? row.start);
        const slot = r >= index ? newSlots[r - index] : undefined;
        if (slot === undefined) continue;
        if (row.status === "planned") {
          await tx.run(
            "UPDATE appointments SET series_id = ?, series_at = ?, start = ?, minutes = ?, kind = ?, place = ?, price_cents = ?, partner_id = ?, memo = ? WHERE id = ?",
            [target, slot, slot, checked.minutes, checked.kind, checked.place, checked.price_cents, checked.partner_id, row.id === id ? checked.memo : row.memo, row.id],
          );
        } else {
          await tx.run("UPDATE appointments SET series_id = ?, series_at = ? WHERE id = ?", [target, slot, row.id]);
        }
      }
      await this.scope.log("appointment.update", appointment.client_id, checked.start + appointmentRuleTexts.following, tx);
      return this.appointments.require(tx, id);
    });
  }
}
