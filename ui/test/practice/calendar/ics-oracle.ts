// ical.js, an iCalendar implementation we did not write, as the judge of the
// files we write: the starts of every event's occurrences in its own zone.
import ICAL from "ical.js";

/** Occurrence starts (YYYY-MM-DDTHH:MM) of a file, overrides applied, cancelled masters left out. */
export function oracleStarts(text: string, limit = 200): string[] {
  const calendar = new ICAL.Component(ICAL.parse(text));
  for (const zone of calendar.getAllSubcomponents("vtimezone")) ICAL.TimezoneService.register(zone);
  const events = calendar.getAllSubcomponents("vevent").map((component) => new ICAL.Event(component));
  const masters = events.filter((event) => !event.isRecurrenceException());
  for (const exception of events.filter((event) => event.isRecurrenceException())) {
    masters.find((master) => master.uid === exception.uid)?.relateException(exception);
  }
  const starts: string[] = [];
  for (const master of masters) {
    if (master.component.getFirstPropertyValue("status") === "CANCELLED") continue;
    const iterator = master.iterator();
    for (let next = iterator.next(); next && starts.length < limit; next = iterator.next()) {
      starts.push(master.getOccurrenceDetails(next).startDate.toString().slice(0, 16));
    }
  }
  return starts.sort();
}
