// The events that describe appointments in a calendar file: one event for a
// single appointment; for a series a master with its rule, its excluded
// slots, and an override for each appointment that left its slot.
import type { IcsEvent } from "./ics-writer";
import { UID_DOMAIN } from "./ics-writer";
import { isLive, type AppointmentRow, type SeriesRow } from "./rows";
import { monthPosition, ruleSlots } from "./series-rule";
import { dayOf, weekday } from "./wall-time";

const DAY_CODES = ["MO", "TU", "WE", "TH", "FR", "SA", "SU"] as const;

/** Where the session takes place, as a calendar shows it. */
export type LocationOf = (appointment: Pick<AppointmentRow, "kind" | "online_url" | "workplace_id" | "place">) => string;

export interface EventTexts {
  readonly summary: string;
  readonly description?: string;
}

export function seriesRrule(series: Pick<SeriesRow, "freq" | "first" | "count">): string {
  if (series.freq === "weekly") return `FREQ=WEEKLY;COUNT=${series.count}`;
  if (series.freq === "biweekly") return `FREQ=WEEKLY;INTERVAL=2;COUNT=${series.count}`;
  // Position 5 is "the last such weekday": -1, never 5, which would skip months with four.
  const position = monthPosition(dayOf(series.first));
  const day = DAY_CODES[weekday(dayOf(series.first))];
  return `FREQ=MONTHLY;BYDAY=${position === 5 ? -1 : position}${day};COUNT=${series.count}`;
}

export function appointmentEvent(appointment: AppointmentRow, texts: EventTexts, location: LocationOf, cancelled = false): IcsEvent {
  return {
    uid: `${appointment.id}@${UID_DOMAIN}`,
    start: appointment.start,
    minutes: appointment.minutes,
    sequence: appointment.invite_seq,
    summary: texts.summary,
    location: location(appointment),
    ...(texts.description === undefined ? {} : { description: texts.description }),
    cancelled: cancelled || appointment.status === "cancelled",
  };
}

export function seriesEvents(
  series: SeriesRow,
  appointments: readonly AppointmentRow[],
  texts: EventTexts,
  location: LocationOf,
  cancelled = false,
): IcsEvent[] {
  const uid = `s-${series.id}@${UID_DOMAIN}`;
  const slots = ruleSlots(series.first, series.freq, series.count);
  const live = new Map(appointments.filter(isLive).map((appointment) => [appointment.series_at ?? appointment.start, appointment]));
  const masterLocation = location({ kind: series.kind, online_url: "", workplace_id: null, place: series.place });
  const common = {
    uid,
    sequence: series.invite_seq,
    summary: texts.summary,
    ...(texts.description === undefined ? {} : { description: texts.description }),
  };
  const master: IcsEvent = {
    ...common,
    start: series.first,
    minutes: series.minutes,
    rrule: seriesRrule(series),
    exdates: slots.filter((slot) => !live.has(slot)),
    location: masterLocation,
    cancelled: cancelled || live.size === 0,
  };
  const overrides = slots.flatMap((slot): IcsEvent[] => {
    const appointment = live.get(slot);
    if (appointment === undefined) return [];
    const place = location(appointment);
    if (appointment.start === slot && appointment.minutes === series.minutes && place === masterLocation) return [];
    return [{ ...common, recurrenceId: slot, start: appointment.start, minutes: appointment.minutes, location: place, cancelled }];
  });
  return [master, ...overrides];
}
