// Copying a week forward and moving one appointment by dragging it.
import { transaction } from "../connection";
import { FieldError } from "../errors";
import type { PracticeScope } from "../scope";
import { appointmentRuleTexts, type Appointments } from "./appointments";
import type { Blocks } from "./blocks";
import { holidayName } from "./holidays";
import { APPOINTMENT_COLUMNS, type AppointmentRow } from "./rows";
import { addDays, addMinutes, dayOf, intersects, minutesBetween, snapped } from "./wall-time";

export const weekToolTexts = {
  blocked: "blokovaný čas",
  taken: "už je tam termín",
  onlyPlanned: "Presunúť sa dá len naplánovaný termín.",
  copied: (monday: string, weeks: number, created: number, skipped: number) =>
    `${monday} → +${weeks} týž. · ${created} termínov${skipped > 0 ? `, vynechané ${skipped}` : ""}`,
};

export interface SkippedCopy {
  readonly appointment: AppointmentRow;
  readonly start: string;
  readonly reason: string;
}

export interface CopiedWeek {
  readonly created: readonly AppointmentRow[];
  readonly skipped: readonly SkippedCopy[];
}

export const DRAG_STEP = 15;

export class WeekTools {
  constructor(
    private readonly scope: PracticeScope,
    private readonly appointments: Appointments,
    private readonly blocks: Blocks,
  ) {}

  /** Copies the week's planned and done appointments `weeks` weeks later, around holidays, blocks and sessions. */
  async copyWeek(monday: string, weeks = 1): Promise<CopiedWeek> {
    this.scope.requireEditable();
    const shift = 7 * weeks;
    return transaction(this.scope.db, async (tx) => {
      const week = (await tx.all<AppointmentRow>(
        `SELECT ${APPOINTMENT_COLUMNS} FROM appointments WHERE status IN ('planned','done') AND start >= ? AND start < ? ORDER BY start`,
        [`${monday}T00:00`, `${addDays(monday, 7)}T00:00`],
      )).filter((row) => this.scope.isVisible(row.client_id));
      const blocks = await this.blocks.between(`${addDays(monday, shift)}T00:00`, `${addDays(monday, shift + 8)}T00:00`, tx);
      const created: AppointmentRow[] = [];
      const skipped: SkippedCopy[] = [];
      for (const row of week) {
        const start = `${addDays(dayOf(row.start), shift)}${row.start.slice(10)}`;
        const holiday = holidayName(dayOf(start));
        const blocked = blocks.some((block) => intersects(start, row.minutes, block.start, minutesBetween(block.start, block.stop)));
        const reason =
          holiday ?? (blocked ? weekToolTexts.blocked : (await this.appointments.overlaps(start, row.minutes, null, tx)).length > 0 ? weekToolTexts.taken : null);
        if (reason !== null) {
          skipped.push({ appointment: row, start, reason });
          continue;
        }
        const copy = { ...row, start, memo: "", partner_id: row.partner_id, workplace_id: row.workplace_id, online_url: row.online_url };
        created.push(await this.appointments.insert(tx, copy, { seriesId: null, seriesAt: null }));
      }
      await this.scope.log("calendar.copy-week", null, weekToolTexts.copied(monday, weeks, created.length, skipped.length), tx);
      return { created, skipped };
    });
  }

  /** Moves a planned appointment to a new start, snapped to 15 minutes. */
  async move(id: string, start: string): Promise<AppointmentRow> {
    this.scope.requireEditable();
    const appointment = await this.appointments.appointment(id);
    if (appointment === null) throw new FieldError("id", appointmentRuleTexts.missing);
    if (appointment.status !== "planned") throw new FieldError("status", weekToolTexts.onlyPlanned);
    return this.appointments.updateOne(id, { ...appointment, start: snapped(start, DRAG_STEP) });
  }
}

/** Where a drop lands: the day, and the minute of the pointer snapped to 15 minutes. */
export function dropStart(day: string, minuteOfDay: number): string {
  return snapped(addMinutes(`${day}T00:00`, Math.max(0, Math.round(minuteOfDay))), DRAG_STEP);
}
