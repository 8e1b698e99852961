// What to do after a finished session note: offer the next appointment a
// week later (or two, when a week later is taken), unless one is planned.
import type { PracticeScope } from "../scope";
import type { Appointments } from "./appointments";
import { holdsTime, type AppointmentRow } from "./rows";
import { addDays, dayOf, intersects, slovakDate, timeOf, weekday } from "./wall-time";

const WEEKDAYS_FROM_SUNDAY = ["ne", "po", "ut", "st", "št", "pi", "so"] as const;

export const nextStepTexts = {
  closed: "Zápis je uzavretý.",
  question: " Čo ďalej?",
  next: (start: string) => `Ďalší termín ${WEEKDAYS_FROM_SUNDAY[(weekday(dayOf(start)) + 1) % 7]} ${slovakDate(dayOf(start))} o ${timeOf(start)}`,
  document: "Doklad k sedeniu",
  notNow: "Teraz nie",
};

export interface NextStep {
  /** The start to propose for the next appointment, or null. */
  readonly nextStart: string | null;
  /** Whether a document for the session is offered. */
  readonly document: boolean;
  readonly appointment: AppointmentRow;
}

const LOOK_AHEAD_DAYS = 22;

/** Billing's answer to whether a session's document should be offered. */
export type DocumentOffer = (appointmentId: string) => Promise<boolean>;

/** The proposal after the note tied to `appointmentId` was finished; null when there is nothing to offer. */
export async function nextStep(
  scope: PracticeScope,
  appointments: Appointments,
  appointmentId: string,
  offersDocument: DocumentOffer = async () => false,
): Promise<NextStep | null> {
  if (scope.inspection !== null) return null;
  const appointment = await appointments.appointment(appointmentId);
  if (appointment === null) return null;
  const day = dayOf(appointment.start);
  const ahead = (await appointments.between(`${day}T00:00`, `${addDays(day, LOOK_AHEAD_DAYS + 1)}T00:00`)).filter(holdsTime);
  const later = ahead.some((row) => dayOf(row.start) > day && (row.client_id === appointment.client_id || row.partner_id === appointment.client_id));
  const document = await offersDocument(appointmentId);
  const nextStart = later ? null : freeStart(ahead, appointment);
  return nextStart === null && !document ? null : { nextStart, document, appointment };
}

function freeStart(ahead: readonly AppointmentRow[], appointment: AppointmentRow): string | null {
  const day = dayOf(appointment.start);
  const free = (start: string) => !ahead.some((row) => intersects(row.start, row.minutes, start, appointment.minutes));
  const oneWeek = `${addDays(day, 7)}T${timeOf(appointment.start)}`;
  const twoWeeks = `${addDays(day, 14)}T${timeOf(appointment.start)}`;
  return free(oneWeek) ? oneWeek : free(twoWeeks) ? twoWeeks : null;
}
