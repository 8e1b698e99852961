// A practice in the real core for the official records: a clock in
// December 2026 and two clients, Jana with a session on 29 February 2024.
import { Practice } from "../../../src/practice/practice";
import { practiceHosts, SettableClock } from "../practice-host";

export function recordsPractices() {
  const start = practiceHosts();
  return async (mode: "private" | "cpp" = "private") => {
    const { db, vault, host } = await start();
    const clock = new SettableClock(new Date(2026, 11, 13, 9, 0));
    const practice = await Practice.open(db, vault, clock);
    if (mode !== "private") await practice.setMode(mode);
    const jana = await practice.clients.create({ first_name: "Jana", last_name: "Nová" });
    const peter = await practice.clients.create({ first_name: "Peter", last_name: "Malý" });
    await db.run(
      "INSERT INTO appointments (id, client_id, start, minutes, kind, status, created_at) VALUES ('A1', ?, '2024-02-29T10:00', 50, 'diagnostics', 'done', '2024-02-01T08:00')",
      [jana.id],
    );
    await practice.clients.touchContact(jana.id, "2024-02-29");
    return { practice, clock, jana, peter, db, host };
  };
}
