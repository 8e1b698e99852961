// Journal appends from concurrent tasks, some inside their own transactions,
// chain one after another without waiting on each other for ever.
import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import { transaction } from "../../../src/practice/connection";
import { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { practiceHosts, SettableClock } from "../practice-host";

interface Entry {
  at: string;
  action: string;
  client_id: string | null;
  detail: string;
  client_fp: string | null;
  legacy: number;
  prev: string;
  hash: string;
}

const sha256 = (text: string) => createHash("sha256").update(text, "utf8").digest("hex");

describe.skipIf(hostMissing)("journal appends", () => {
  const start = practiceHosts();

  it("chains twenty concurrent appends, those inside transactions included, and drops rolled-back ones", async () => {
    const { db, vault } = await start();
    const practice = await Practice.open(db, vault, new SettableClock(new Date(2026, 11, 13, 9, 30)));
    const clientId = "01JF0000000000000000000000";
    const appends = Array.from({ length: 20 }, (_, i) => {
      const detail = `záznam ${i} „úvodzovky“ \\ "citát"`;
      if (i % 2 === 0) return practice.log("client.update", i % 4 === 0 ? clientId : null, detail);
      return transaction(practice.db, async (tx) => {
        await practice.log("note.update", clientId, detail, tx);
        if (i % 5 === 0) throw new Error("zrušené");
      });
    });
    await Promise.allSettled(appends);

    const entries = await db.all<Entry>(
      "SELECT at, action, client_id, detail, client_fp, legacy, prev, hash FROM journal ORDER BY id",
      [],
    );
    expect(entries.map((entry) => Number(entry.detail.split(" ")[1])).sort((a, b) => a - b)).toEqual(
      Array.from({ length: 20 }, (_, i) => i).filter((i) => i % 2 === 0 || i % 5 !== 0),
    );
    let prev = "";
    for (const entry of entries) {
      const fingerprint = entry.client_id === null ? null : sha256(`talvoris|journal|${entry.client_id}`);
      expect(entry.client_fp).toBe(fingerprint);
      expect(entry.prev).toBe(prev);
      expect(entry.hash).toBe(
        sha256(JSON.stringify(["talvoris-journal-1", prev, entry.at, entry.action, fingerprint ?? "", entry.detail, 0])),
      );
      prev = entry.hash;
    }
  });

  it("writes a failed unlock only while the security log is on", async () => {
    const { db, vault } = await start();
    const practice = await Practice.open(db, vault, new SettableClock(new Date(2026, 11, 13, 9, 30)));
    await practice.writeSettings({ security_log: false });
    await practice.log("security.unlock_failed", null, "nesprávne heslo");
    await practice.writeSettings({ security_log: true });
    await practice.log("security.unlock_failed", null, "nesprávne heslo 2");
    expect(await db.all("SELECT detail FROM journal", [])).toEqual([{ detail: "nesprávne heslo 2" }]);
  });
});
