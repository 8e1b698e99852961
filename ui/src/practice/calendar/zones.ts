// Wall-clock times of other time zones, converted to the computer's own,
// through the zone rules the JavaScript engine carries.

const formatters = new Map<string, Intl.DateTimeFormat>();

// Zone names that calendar programs on Windows write instead of IANA names.
const WINDOWS_ZONES: Readonly<Record<string, string>> = {
  "Central Europe Standard Time": "Europe/Bratislava",
  "Central European Standard Time": "Europe/Warsaw",
  "W. Europe Standard Time": "Europe/Berlin",
  "Romance Standard Time": "Europe/Paris",
  "GMT Standard Time": "Europe/London",
  "FLE Standard Time": "Europe/Kiev",
  "UTC": "UTC",
};

function formatter(zone: string): Intl.DateTimeFormat | null {
  const known = formatters.get(zone);
  if (known !== undefined) return known;
  try {
    const made = new Intl.DateTimeFormat("en-US", {
      timeZone: zone,
      hourCycle: "h23",
      year: "numeric",
      month: "2-digit",
      day: "2-digit",
      hour: "2-digit",
      minute: "2-digit",
      second: "2-digit",
    });
    formatters.set(zone, made);
    return made;
  } catch {
    return null;
  }
}

/** The IANA name of a TZID parameter, or null when the engine does not know the zone. */
export function knownZone(tzid: string): string | null {
  const name = tzid.replace(/^"|"$/g, "").replace(/^\/[^/]+\/[^/]+\//, "");
  const iana = WINDOWS_ZONES[name] ?? name;
  return formatter(iana) === null ? null : iana;
}

/** The wall-clock stamp of an instant in a zone, as YYYY-MM-DDTHH:MM. */
export function wallAt(instant: number, zone: string): string {
  const parts = Object.fromEntries((formatter(zone) ?? formatter("UTC")!).formatToParts(new Date(instant)).map((part) => [part.type, part.value]));
  return `${parts["year"]}-${parts["month"]}-${parts["day"]}T${parts["hour"]}:${parts["minute"]}`;
}

function asUtc(stamp: string): number {
  return Date.UTC(Number(stamp.slice(0, 4)), Number(stamp.slice(5, 7)) - 1, Number(stamp.slice(8, 10)), Number(stamp.slice(11, 13)), Number(stamp.slice(14, 16)));
}

/** The instant a wall-clock stamp of a zone names (a time skipped by summer time moves forward). */
export function instantOf(stamp: string, zone: string): number {
  const guess = asUtc(stamp);
  const offset = (at: number) => asUtc(wallAt(at, zone)) - at;
  const first = guess - offset(guess);
  return guess - offset(first);
}

/** A wall-clock stamp of one zone as the wall-clock stamp of another. */
export function convertWall(stamp: string, from: string, to: string): string {
  return from === to ? stamp : wallAt(instantOf(stamp, from), to);
}
