// Writing iCalendar files: one calendar with the practice's time zone and
// its events, each a single appointment, a series master or an override of
// one slot of a series.
import { folded, icsQuoted, icsText, isMailAddress } from "./ics-text";
import { addMinutes } from "./wall-time";

export type IcsMethod = "REQUEST" | "CANCEL" | "PUBLISH";

export const UID_DOMAIN = "talvoris.sk";
export const ZONE = "Europe/Bratislava";

export interface IcsEvent {
  readonly uid: string;
  /** The rule slot an override replaces. */
  readonly recurrenceId?: string;
  readonly start: string;
  readonly minutes: number;
  readonly rrule?: string;
  readonly exdates?: readonly string[];
  readonly sequence?: number;
  readonly summary: string;
  readonly location?: string;
  readonly description?: string;
  readonly cancelled: boolean;
}

export interface IcsCalendar {
  readonly method: IcsMethod;
  readonly events: readonly IcsEvent[];
  /** The practice's sending address; written only when it is a plain address. */
  readonly organizer?: { readonly name: string; readonly email: string } | null;
  /** Who the invitation goes to; written only when it is a plain address. */
  readonly attendee?: string | null;
  readonly now: Date;
}

const TIMEZONE = [
  "BEGIN:VTIMEZONE",
  `TZID:${ZONE}`,
  "BEGIN:DAYLIGHT",
  "TZOFFSETFROM:+0100",
  "TZOFFSETTO:+0200",
  "TZNAME:CEST",
  "DTSTART:19700329T020000",
  "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU",
  "END:DAYLIGHT",
  "BEGIN:STANDARD",
  "TZOFFSETFROM:+0200",
  "TZOFFSETTO:+0100",
  "TZNAME:CET",
  "DTSTART:19701025T030000",
  "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU",
  "END:STANDARD",
  "END:VTIMEZONE",
];

/** YYYYMMDDTHHMM00 of a wall-clock stamp. */
export function icsLocal(stamp: string): string {
  return `${stamp.slice(0, 4)}${stamp.slice(5, 7)}${stamp.slice(8, 10)}T${stamp.slice(11, 13)}${stamp.slice(14, 16)}00`;
}

function icsUtc(moment: Date): string {
  return moment.toISOString().replace(/[-:]/g, "").replace(/\.\d{3}Z$/, "Z");
}

const zoned = (name: string, stamp: string) => `${name};TZID=${ZONE}:${icsLocal(stamp)}`;

function eventLines(event: IcsEvent, calendar: IcsCalendar): string[] {
  const lines = ["BEGIN:VEVENT", `UID:${event.uid}`, `DTSTAMP:${icsUtc(calendar.now)}`];
  if (event.recurrenceId !== undefined) lines.push(zoned("RECURRENCE-ID", event.recurrenceId));
  lines.push(zoned("DTSTART", event.start), zoned("DTEND", addMinutes(event.start, event.minutes)));
  if (event.rrule !== undefined) lines.push(`RRULE:${event.rrule}`);
  for (const slot of event.exdates ?? []) lines.push(zoned("EXDATE", slot));
  lines.push(`SEQUENCE:${event.sequence ?? 0}`, `SUMMARY:${icsText(event.summary)}`);
  if ((event.location ?? "") !== "") lines.push(`LOCATION:${icsText(event.location ?? "")}`);
  if ((event.description ?? "") !== "") lines.push(`DESCRIPTION:${icsText(event.description ?? "")}`);
  if (calendar.method !== "PUBLISH") {
    const organizer = calendar.organizer ?? null;
    if (organizer !== null && isMailAddress(organizer.email)) {
      lines.push(`ORGANIZER;CN=${icsQuoted(organizer.name)}:mailto:${organizer.email}`);
    }
    const attendee = calendar.attendee ?? null;
    if (attendee !== null && isMailAddress(attendee)) {
      lines.push(`ATTENDEE;ROLE=REQ-PARTICIPANT;PARTSTAT=NEEDS-ACTION;RSVP=FALSE:mailto:${attendee}`);
    }
  }
  lines.push(event.cancelled ? "STATUS:CANCELLED" : "STATUS:CONFIRMED", "TRANSP:OPAQUE", "END:VEVENT");
  return lines;
}

/** The whole file: CRLF after every line, the last one too. */
export function writeCalendar(calendar: IcsCalendar): string {
  const lines = [
    "BEGIN:VCALENDAR",
    "VERSION:2.0",
    "PRODID:-//Talvoris//Talvoris//SK",
    "CALSCALE:GREGORIAN",
    `METHOD:${calendar.method}`,
    ...TIMEZONE,
    ...calendar.events.flatMap((event) => eventLines(event, calendar)),
    "END:VCALENDAR",
  ];
  return lines.map((line) => `${folded(line)}\r\n`).join("");
}
