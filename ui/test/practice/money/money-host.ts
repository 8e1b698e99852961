// A private practice in the real core, in January 2026, with one client and
// the helpers billing tests share.
import { Practice } from "../../../src/practice/practice";
import { practiceHosts, SettableClock } from "../practice-host";

export function moneyPractices() {
  const start = practiceHosts();
  return async (now = new Date(2026, 0, 10, 9, 0)) => {
    const { db, vault } = await start();
    const clock = new SettableClock(now);
    const practice = await Practice.open(db, vault, clock);
    await practice.setMode("private");
    const jana = await practice.clients.create({ first_name: "Jana", last_name: "Nová", email: "jana@example.sk", address: "Hlavná 1, Nitra" });
    const session = async (start: string, price = 5500, status: "done" | "planned" = "done") => {
      const row = await practice.calendar.appointments.create({ client_id: jana.id, start, minutes: 50, price_cents: price });
      if (status === "done") await practice.calendar.appointments.setStatus(row.id, "done");
      return row.id;
    };
    return { practice, money: practice.money, clock, jana, session, db };
  };
}

export const journalOf = async (practice: Practice, prefix: string) =>
  (await practice.db.all<{ action: string; detail: string }>("SELECT action, detail FROM journal WHERE action LIKE ? ORDER BY id", [`${prefix}%`])).map(
    (row) => `${row.action} ${row.detail}`,
  );

export const line = (text: string, unit_cents: number, qty = 1) => ({ text, qty, unit_cents });
