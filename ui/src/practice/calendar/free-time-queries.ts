// Free times, the next free start, missing breaks and the day's and week's
// load, read from the calendar as it stands.
import type { PracticeScope } from "../scope";
import type { Blocks } from "./blocks";
import { blockBusy, freeSlotsAmong, withBreak, type Busy, type FreeSlot, type FreeTimeRequest, type SlotPreferences } from "./free-times";
import { holidayName } from "./holidays";
import { APPOINTMENT_COLUMNS, type AppointmentRow } from "./rows";
import { workSettingsOf } from "./work-settings";
import { addDays, addMinutes, dayOf, intersects, minuteOfDay, mondayOf, roundedUp, stampAt, weekday } from "./wall-time";

export const freeTimeQueryTexts = {
  missingBreak: (minutes: number, times: string) => `Chýba prestávka ${minutes} min – blízko je termín ${times}.`,
};

const HOLDING = `SELECT ${APPOINTMENT_COLUMNS} FROM appointments WHERE status IN ('planned','done') AND start >= ? AND start < ? ORDER BY start`;

export interface NextFree {
  readonly start: string;
  /** The appointment that ends just before the start, if any. */
  readonly after: AppointmentRow | null;
}

export interface Workload {
  readonly day: number;
  readonly week: number;
  readonly overLimit: boolean;
}

export class FreeTimes {
  constructor(
    private readonly scope: PracticeScope,
    private readonly blocks: Blocks,
  ) {}

  private get work() {
    return workSettingsOf(this.scope.current);
  }

  /** Held time from a day before `from` to `to`: appointments widened by the break, and blocks. */
  private async busy(from: string, to: string, ignoreId: string | null, breakMinutes: number): Promise<Busy[]> {
    const rows = await this.scope.db.all<AppointmentRow>(HOLDING, [`${addDays(dayOf(from), -1)}T00:00`, to]);
    const held = rows.filter((row) => row.id !== ignoreId).map((row) => withBreak(row, breakMinutes));
    return [...held, ...(await this.blocks.between(from, to)).map(blockBusy)];
  }

  async freeSlots(request: FreeTimeRequest, ignoreId: string | null = null): Promise<FreeSlot[]> {
    const now = this.scope.stamp();
    const after = request.after ?? now;
    const until = `${addDays(dayOf(after), (request.horizonDays ?? 28) + 1)}T00:00`;
    const work = this.work;
    return freeSlotsAmong(request, work, await this.busy(after, until, ignoreId, work.breakMinutes), now);
  }

  /** The preferred times the client's card keeps (windows per weekday, Monday = 1). */
  async preferencesOf(clientId: string): Promise<SlotPreferences | null> {
    const [row] = await this.scope.db.all<{ prefs: string }>("SELECT prefs FROM clients WHERE id = ?", [clientId]);
    let stored: unknown = null;
    try {
      stored = JSON.parse(row?.prefs ?? "");
    } catch {
      return null;
    }
    const times = (stored as { times?: unknown } | null)?.times;
    if (!Array.isArray(times)) return null;
    const valid = times.filter(
      (time): time is { day: number; from: string; to: string } =>
        typeof time === "object" && time !== null && Number.isInteger(time.day) && time.day >= 1 && time.day <= 7 &&
        typeof time.from === "string" && typeof time.to === "string" && /^\d\d:\d\d$/.test(time.from) && /^\d\d:\d\d$/.test(time.to) && time.from < time.to,
    );
    return valid.length === 0 ? null : { times: valid };
  }

  /** The first free half hour of the day (or the next 15 days), for a new appointment. */
  async nextFreeStart(day: string, minutes = 50): Promise<NextFree> {
    const now = this.scope.stamp();
    const today = dayOf(now);
    const work = this.work;
    const span = day < today ? 1 : 15;
    const rows = await this.scope.db.all<AppointmentRow>(HOLDING, [`${addDays(day, -1)}T00:00`, `${addDays(day, span + 1)}T00:00`]);
    const blocks = (await this.blocks.between(`${day}T00:00`, `${addDays(day, span + 1)}T00:00`)).map(blockBusy);
    for (let offset = 0; offset < span; offset += 1) {
      const date = addDays(day, offset);
      const hours = work.hours[weekday(date)] ?? null;
      if (hours === null || holidayName(date) !== null) continue;
      let start = roundedUp(stampAt(date, minuteOfDay(hours.from)), 30);
      if (date === today && start < now) start = roundedUp(now, 30);
      for (; dayOf(start) === date && addMinutes(start, minutes) <= stampAt(date, minuteOfDay(hours.to)); start = addMinutes(start, 30)) {
        const taken = rows.some((row) => intersects(start, minutes, addMinutes(row.start, -work.breakMinutes), row.minutes + 2 * work.breakMinutes));
        if (taken || blocks.some((block) => intersects(start, minutes, block.start, block.minutes))) continue;
        const before = rows.filter((row) => addMinutes(row.start, row.minutes) <= start).at(-1) ?? null;
        return { start, after: before };
      }
    }
    if (day === today) {
      const rounded = roundedUp(now, 30);
      return { start: dayOf(rounded) === day ? rounded : `${day}T23:30`, after: null };
    }
    const hours = work.hours[weekday(day)] ?? null;
    return { start: hours === null ? `${day}T09:00` : roundedUp(stampAt(day, minuteOfDay(hours.from)), 30), after: null };
  }

  /** Appointments that leave less than the break before or after the new one without overlapping it. */
  async breakConflicts(start: string, minutes: number, breakMinutes: number, ignoreId: string | null = null): Promise<AppointmentRow[]> {
    if (breakMinutes <= 0) return [];
    const rows = await this.scope.db.all<AppointmentRow>(HOLDING, [`${addDays(dayOf(start), -1)}T00:00`, `${addDays(dayOf(start), 2)}T00:00`]);
    const end = addMinutes(start, minutes);
    return rows.filter((row) => {
      if (row.id === ignoreId || intersects(row.start, row.minutes, start, minutes)) return false;
      const rowEnd = addMinutes(row.start, row.minutes);
      return (row.start >= end && row.start < addMinutes(end, breakMinutes)) || (rowEnd <= start && rowEnd > addMinutes(start, -breakMinutes));
    });
  }

  /** The day's and the week's sessions with the new one, against the care settings' limits. */
  async workload(start: string, ignoreId: string | null = null): Promise<Workload> {
    const monday = mondayOf(dayOf(start));
    const rows = (await this.scope.db.all<AppointmentRow>(HOLDING, [`${monday}T00:00`, `${addDays(monday, 7)}T00:00`])).filter(
      (row) => row.id !== ignoreId,
    );
    const day = rows.filter((row) => dayOf(row.start) === dayOf(start)).length + 1;
    const week = rows.length + 1;
    const { dayLimit, weekLimit } = loadLimits(this.scope.current.care);
    return { day, week, overLimit: (dayLimit > 0 && day > dayLimit) || (weekLimit > 0 && week > weekLimit) };
  }
}

/** `load_day` (0–30) and `load_week` (0–150) of the care settings; 0 or anything invalid means no limit. */
export function loadLimits(care: string): { dayLimit: number; weekLimit: number } {
  let value: unknown = null;
  try {
    value = JSON.parse(care);
  } catch {
    value = null;
  }
  const fields = typeof value === "object" && value !== null ? (value as Record<string, unknown>) : {};
  const limit = (field: unknown, max: number) => (Number.isInteger(field) && (field as number) >= 0 && (field as number) <= max ? (field as number) : 0);
  return { dayLimit: limit(fields["load_day"], 30), weekLimit: limit(fields["load_week"], 150) };
}
