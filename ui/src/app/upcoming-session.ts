// The notice of a session about to begin: on the controller's tick, at most
// once in 55 seconds, the first planned appointment of today that starts
// within 10 minutes and was not yet announced.
import type { Connection } from "../practice/connection";
import { localStamp } from "../practice/local-time";

const EVERY_MS = 55_000;
const AHEAD_MS = 10 * 60_000;

interface Upcoming {
  readonly id: string;
  readonly start: string;
  readonly place: string;
}

const NEXT = "SELECT id, start, place FROM appointments WHERE status = 'planned' AND start >= ? AND start <= ? ORDER BY start, id";

/** "O 5 min sedenie (online)." */
export function upcomingText(minutes: number, meeting: boolean, online: boolean): string {
  return `O ${Math.max(1, Math.round(minutes))} min ${meeting ? "stretnutie" : "sedenie"}${online ? " (online)" : ""}.`;
}

export class UpcomingSession {
  private lastCheck = -Infinity;
  // Each appointment is announced once while the program runs.
  private readonly announced = new Set<string>();

  /** The text to announce now, or null. `meeting`: the mode says "stretnutie". */
  async check(db: Connection, now: Date, meeting: boolean): Promise<string | null> {
    if (now.getTime() - this.lastCheck < EVERY_MS) return null;
    this.lastCheck = now.getTime();
    const today = localStamp(now).slice(0, 10);
    const until = localStamp(new Date(now.getTime() + AHEAD_MS));
    const rows = await db.all<Upcoming>(NEXT, [localStamp(now), until < `${today}T23:59` ? until : `${today}T23:59`]);
    const next = rows.find((row) => !this.announced.has(row.id));
    if (next === undefined) return null;
    this.announced.add(next.id);
    const minutes = (startOf(next.start).getTime() - now.getTime()) / 60_000;
    return upcomingText(minutes, meeting, next.place === "online");
  }
}

function startOf(stamp: string): Date {
  const [date, time] = stamp.split("T") as [string, string];
  const [year, month, day] = date.split("-").map(Number) as [number, number, number];
  const [hour, minute] = time.split(":").map(Number) as [number, number];
  return new Date(year, month - 1, day, hour, minute);
}
