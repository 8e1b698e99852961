// Reading the events of an iCalendar file from another calendar program:
// times in any zone become the computer's wall-clock time, and recurring
// events are expanded into their occurrences up to a year ahead.
import { FieldError } from "../errors";
import { type IcsProperty, topLevelEvents, unescapedText, unfoldedLines } from "./ics-lines";
import { expandRule, parseRule, type RecurrenceRule } from "./ics-recurrence";
import { convertWall, knownZone, wallAt } from "./zones";
import { addDays, addMinutes, minutesBetween } from "./wall-time";

export const icsReadTexts = {
  empty: "V súbore nie sú žiadne udalosti. Je to export kalendára (.ics)?",
  tooLarge: "Súbor kalendára je väčší ako 5 MB – taký veľký export sa nedá načítať. Exportujte kratšie obdobie.",
  tooMany: "Súbor kalendára má viac ako 5 000 udalostí – exportujte kratšie obdobie.",
};

export const MAX_ICS_BYTES = 5 * 1024 * 1024;
export const MAX_ICS_EVENTS = 5000;
const ALL_DAY_MINUTES = 1440;
const HORIZON_DAYS = 366;

/** One occurrence of an event, in the computer's wall-clock time. */
export interface IcsOccurrence {
  readonly uid: string;
  readonly summary: string;
  readonly location: string;
  readonly start: string;
  readonly minutes: number;
  readonly allDay: boolean;
  readonly cancelled: boolean;
}

export interface IcsReading {
  readonly occurrences: readonly IcsOccurrence[];
  /** Events without a readable start, left out. */
  readonly unreadable: number;
}

/** A time as the file names it: the wall-clock text in its zone ("UTC", a zone name, or null for floating). */
interface FileTime {
  readonly wall: string;
  readonly zone: string | null;
  readonly allDay: boolean;
}

const TIME = /^(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})(\d{2})?(Z)?)?$/;

function fileTime(value: string, tzid: string | undefined): FileTime | null {
  const match = TIME.exec(value.trim());
  if (match === null) return null;
  const date = `${match[1]}-${match[2]}-${match[3]}`;
  if (match[4] === undefined) return { wall: `${date}T00:00`, zone: null, allDay: true };
  const wall = `${date}T${match[4]}:${match[5]}`;
  if (match[7] === "Z") return { wall, zone: "UTC", allDay: false };
  return { wall, zone: tzid === undefined ? null : knownZone(tzid), allDay: false };
}

const timeOfProperty = (property: IcsProperty | undefined) =>
  property === undefined ? null : fileTime(property.value, property.params.get("TZID"));

const localOf = (time: FileTime, zone: string) => (time.zone === null ? time.wall : convertWall(time.wall, time.zone, zone));

const DURATION = /^([+-])?P(?:(\d+)W)?(?:(\d+)D)?(?:T(?:(\d+)H)?(?:(\d+)M)?(?:(\d+)S)?)?$/;

/** Minutes of a DURATION value, seconds rounded; null when it is not one. */
export function durationMinutes(value: string): number | null {
  const match = DURATION.exec(value.trim());
  if (match === null || value.trim() === "P" || value.trim().endsWith("T")) return null;
  const [weeks, days, hours, minutes, seconds] = match.slice(2).map((part) => Number(part ?? 0)) as [number, number, number, number, number];
  const total = Math.round((((weeks * 7 + days) * 24 + hours) * 3600 + minutes * 60 + seconds) / 60);
  return match[1] === "-" ? -total : total;
}

interface FileEvent {
  readonly uid: string;
  readonly summary: string;
  readonly location: string;
  readonly start: FileTime;
  readonly minutes: number;
  readonly cancelled: boolean;
  readonly rule: RecurrenceRule | null;
  readonly exdates: readonly FileTime[];
  readonly recurrenceId: FileTime | null;
}

function readEvent(properties: readonly IcsProperty[], index: number): FileEvent | null {
  const first = (name: string) => properties.find((property) => property.name === name);
  const startProperty = first("DTSTART");
  const start = timeOfProperty(startProperty);
  if (start === null || startProperty === undefined) return null;
  const end = timeOfProperty(first("DTEND"));
  const duration = first("DURATION");
  let minutes = start.allDay ? ALL_DAY_MINUTES : 0;
  // An end in another zone than the start is first brought into the start's.
  const sameZone = end === null || end.zone === start.zone || end.zone === null || start.zone === null;
  if (end !== null) minutes = minutesBetween(start.wall, sameZone ? end.wall : convertWall(end.wall, end.zone!, start.zone!));
  else if (duration !== undefined) minutes = durationMinutes(duration.value) ?? minutes;
  const rrule = first("RRULE");
  return {
    uid: first("UID")?.value.trim() || `${startProperty.value.trim()}-${index}`,
    summary: unescapedText(first("SUMMARY")?.value ?? "").trim(),
    location: unescapedText(first("LOCATION")?.value ?? "").trim(),
    start,
    minutes,
    cancelled: (first("STATUS")?.value ?? "").trim().toUpperCase() === "CANCELLED",
    rule: rrule === undefined ? null : parseRule(rrule.value),
    exdates: properties
      .filter((property) => property.name === "EXDATE")
      .flatMap((property) => property.value.split(",").map((value) => fileTime(value, property.params.get("TZID"))))
      .filter((time): time is FileTime => time !== null),
    recurrenceId: timeOfProperty(first("RECURRENCE-ID")),
  };
}

/** UNTIL in the wall-clock time of the event's start; a day alone ends at 23:59. */
function untilWall(until: string | null, start: FileTime, zone: string): string | null {
  if (until === null) return null;
  const time = fileTime(until, undefined);
  if (time === null) return null;
  if (time.allDay) return `${time.wall.slice(0, 10)}T23:59`;
  if (time.zone !== "UTC") return time.wall;
  return convertWall(time.wall, "UTC", start.zone ?? zone);
}

/** Refuses a file too large to read at once; the screen calls it with the file's size before reading it. */
export function checkIcsSize(bytes: number): void {
  if (bytes > MAX_ICS_BYTES) throw new FieldError("file", icsReadTexts.tooLarge);
}

/** The occurrences of every event, sorted by start; `zone` is the computer's time zone. */
export function readIcs(text: string, now: Date, zone: string): IcsReading {
  checkIcsSize(new TextEncoder().encode(text).length);
  const blocks = topLevelEvents(unfoldedLines(text));
  if (blocks.length === 0) throw new FieldError("file", icsReadTexts.empty);
  if (blocks.length > MAX_ICS_EVENTS) throw new FieldError("file", icsReadTexts.tooMany);
  const events = blocks.map(readEvent);
  const readable = events.filter((event): event is FileEvent => event !== null);
  const horizon = `${addDays(wallAt(now.getTime(), zone).slice(0, 10), HORIZON_DAYS)}T23:59`;
  const replaced = new Set(
    readable.filter((event) => event.recurrenceId !== null).map((event) => `${event.uid}|${localOf(event.recurrenceId!, zone)}`),
  );
  const occurrences: IcsOccurrence[] = [];
  for (const event of readable) {
    const starts =
      event.rule === null || event.recurrenceId !== null
        ? [event.start.wall]
        : expandRule(event.start.wall, event.rule, untilWall(event.rule.until, event.start, zone), (wall) => localOf({ ...event.start, wall }, zone) > horizon);
    const excluded = new Set(event.exdates.map((time) => localOf(time, zone)));
    for (const wall of starts) {
      const start = event.start.allDay ? wall : localOf({ ...event.start, wall }, zone);
      if (event.recurrenceId === null && (excluded.has(start) || replaced.has(`${event.uid}|${start}`))) continue;
      occurrences.push({
        uid: event.uid,
        summary: event.summary,
        location: event.location,
        start,
        minutes: event.minutes,
        allDay: event.start.allDay,
        cancelled: event.cancelled,
      });
    }
  }
  occurrences.sort((a, b) => (a.start < b.start ? -1 : a.start > b.start ? 1 : 0));
  return { occurrences, unreadable: events.length - readable.length };
}

export const occurrenceEnd = (occurrence: IcsOccurrence) => addMinutes(occurrence.start, occurrence.minutes);
