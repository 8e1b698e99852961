// A practice in the real core with a clock in March 2026 and two clients.
import { Practice } from "../../../src/practice/practice";
import { practiceHosts, SettableClock } from "../practice-host";

export function calendarPractices() {
  const start = practiceHosts();
  return async (now = new Date(2026, 2, 1, 9, 0)) => {
    const { db, vault } = await start();
    const clock = new SettableClock(now);
    const practice = await Practice.open(db, vault, clock);
    const jana = await practice.clients.create({ first_name: "Jana", last_name: "Nová", email: "jana@example.sk" });
    const peter = await practice.clients.create({ first_name: "Peter", last_name: "Malý" });
    return { practice, calendar: practice.calendar, clock, jana, peter, db };
  };
}

export const journalActions = async (practice: Practice) =>
  (await practice.db.all<{ action: string; detail: string }>("SELECT action, detail FROM journal ORDER BY id")).map((row) => `${row.action} ${row.detail}`);
