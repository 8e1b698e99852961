// The journal's hash chain: hashes pinned by vectors from Python, the check
// against entries changed, removed and added by raw SQL, and the one-time
// chaining of entries from before the chain.
import { describe, expect, it } from "vitest";
import { Connection } from "../../../src/practice/connection";
import { clientFingerprint, entryHash } from "../../../src/practice/journal/append";
import { journalCheckTexts } from "../../../src/practice/journal/check";
import { journalSealTexts } from "../../../src/practice/journal/seal";
import { Practice } from "../../../src/practice/practice";
import { migrate } from "../../../src/practice/schema/migrate";
import { MIGRATIONS } from "../../../src/practice/schema/migrations";
import { hostMissing } from "../../host";
import { PASSWORD, practiceHosts, SettableClock } from "../practice-host";
import { emptyDatabase } from "../schema/schema-reading";

// From make_journal_vectors.py (Python's json and hashlib).
const VECTORS = [
  {
    prev: "",
    at: "2026-12-13T09:30",
    action: "client.create",
    clientId: "01JF0000000000000000000000",
    detail: "",
    legacy: 0,
    clientFp: "78db838096ed1846d9de496ab44edca8518bfcfbb38e8f534b4fc0de46af0510",
    hash: "b5a6739f08fd5ad2414ace7194bfb30ae1ba78e0ee9ff3cf9296bb82cd5b07a6",
  },
  {
    prev: "ab".repeat(32),
    at: "2026-12-13T09:31",
    action: "note.correct",
    clientId: null,
    detail: 'note \u00b7 oprava \u201e\u00favodzovky\u201c "cit\u00e1t" \\ lomka',
    legacy: 0,
    clientFp: null,
    hash: "846048148a443bdd20ab6e78da3c246076fbff1335df1c6a463ecec0986978fd",
  },
  {
    prev: "cd".repeat(32),
    at: "2026-12-13T09:32",
    action: "client.close",
    clientId: "01JF0000000000000000000001",
    detail: "riadok\n\u010fal\u0161\u00ed\r\tkoniec\u0001\u001f\u007f",
    legacy: 0,
    clientFp: "ce99e941c34429fae89c226bc919090759a8af158786f9fc62ceb5321090c1cc",
    hash: "7569f4f4c61b84be8f05eac27e656fa0269d597cc3405a1a48bb06e4b7bdce8a",
  },
  {
    prev: "",
    at: "2024-01-02T08:00",
    action: "note.create",
    clientId: null,
    detail: "emoji \ud83d\ude42 a \u2028 odde\u013eova\u010d",
    legacy: 1,
    clientFp: null,
    hash: "266aeca9ef26c8b8e5c9c01656c1e6fe4f9eda2dc987f87472c6ac81a33c3d96",
  },
];

describe("journal hashes", () => {
  it.each(VECTORS)("hash of $action matches the independent vector", async (vector) => {
    if (vector.clientId !== null) expect(await clientFingerprint(vector.clientId)).toBe(vector.clientFp);
    expect(await entryHash({ ...vector, legacy: vector.legacy === 1 })).toBe(vector.hash);
  });
});

describe.skipIf(hostMissing)("journal check", () => {
  const start = practiceHosts();

  async function practiceWithFourEntries() {
    const { db, vault, host } = await start();
    const clock = new SettableClock(new Date(2026, 11, 13, 9, 0));
    const practice = await Practice.open(db, vault, clock);
    for (const [i, clientId] of ["C1", null, "C2", "C1"].entries()) {
      await practice.log("client.update", clientId, `úprava ${i}`);
      clock.advanceMinutes(1);
    }
    const ids = (await db.all<{ id: number }>("SELECT id FROM journal ORDER BY id", [])).map((row) => row.id);
    return { practice, db, ids, host, clock };
  }

  it("reports an untouched journal as intact", async () => {
    const { practice } = await practiceWithFourEntries();
    expect((await practice.journalCheck()).summary).toBe("Denník úkonov je neporušený (4 záznamov).");
  });

  const tamperings: [name: string, sql: string, at: string, reason: string][] = [
    ["a changed detail", "UPDATE journal SET detail = 'iné' WHERE id = $2", "09:01", journalCheckTexts.content],
    ["a deleted middle row", "DELETE FROM journal WHERE id = $2", "09:02", journalCheckTexts.gap],
    [
      "a row inserted without a hash",
      "INSERT INTO journal (at, action, detail) VALUES ('2026-12-13T09:10', 'client.update', 'podvrh')",
      "09:10",
      journalCheckTexts.noHash,
    ],
    ["a changed client", "UPDATE journal SET client_id = 'C9' WHERE id = $3", "09:02", journalCheckTexts.client],
    ["a client cleared and refilled", "UPDATE journal SET client_id = 'C2' WHERE id = $1", "09:00", journalCheckTexts.client],
  ];

  it.each(tamperings)("finds %s", async (_, sql, time, reason) => {
    const { practice, db, ids } = await practiceWithFourEntries();
    await db.exec(sql.replace(/\$(\d)/g, (_, n: string) => String(ids[Number(n) - 1])));
    const check = await practice.journalCheck();
    expect(check.ok).toBe(false);
    expect(check.summary).toBe(`Denník úkonov je porušený od záznamu z 2026-12-13 ${time} (${reason}).`);
  });

  // The chain that is left after these is whole; only the practice's seal knows better.
  const sealBreaks: [name: string, sql: string, summary: string][] = [
    ["the newest two entries deleted", "DELETE FROM journal WHERE id >= $3", journalSealTexts.cut(4)],
    ["the newest entry deleted", "DELETE FROM journal WHERE id = $4", journalSealTexts.cut(4)],
    ["the chaining marker deleted", "DELETE FROM settings WHERE key = 'journal_chained'", journalSealTexts.marker],
    ["the seal replaced by other bytes", "UPDATE settings SET value = 'AAAA' || substr(value, 5) WHERE key = 'journal_seal'", journalSealTexts.unreadable],
  ];

  it.each(sealBreaks)("finds %s by the seal", async (_, sql, summary) => {
    const { practice, db, ids } = await practiceWithFourEntries();
    await db.exec(sql.replace(/\$(\d)/g, (_, n: string) => String(ids[Number(n) - 1])));
    expect(await practice.journalCheck()).toMatchObject({ ok: false, summary });
  });

  it("keeps finding deleted newest entries after later entries, and chains them again after replacing the last ones", async () => {
    const { practice, db, ids } = await practiceWithFourEntries();
    await db.exec(`DELETE FROM journal WHERE id >= ${ids[2]}`);
    await practice.log("client.update", "C1", "po zásahu");
    await practice.log("client.update", "C1", "ešte raz");
    await practice.renewJournalSeal();
    // Four entries again, each chained to the one before: the fourth is not the sealed one.
    expect(await practice.journalCheck()).toMatchObject({ ok: false, summary: journalSealTexts.head });
  });

  it("accepts entries written while locked, and seals them at the next check", async () => {
    const { practice, host } = await practiceWithFourEntries();
    await host.invoke("vault_lock", {});
    await practice.log("security.unlock_failed", null, "nesprávne heslo na zamknutej obrazovke");
    await practice.log("client.update", "C2", "zamknuté");
    const count = async () => (await practice.db.all<{ n: number }>("SELECT count(*) AS n FROM journal")).at(0)?.n;
    expect(await count()).toBe(6);
    await host.invoke("vault_unlock", { password: PASSWORD });
    expect(await practice.journalCheck()).toMatchObject({ ok: true, total: 6 });
    await practice.renewJournalSeal();
    await practice.db.exec("DELETE FROM journal WHERE id = (SELECT max(id) FROM journal)");
    expect(await practice.journalCheck()).toMatchObject({ ok: false, summary: journalSealTexts.cut(6) });
  });

  it("stays intact when a client is deleted, and reports an empty journal", async () => {
    const { db, vault } = await start();
    const practice = await Practice.open(db, vault, new SettableClock(new Date(2026, 11, 13, 9, 0)));
    expect((await practice.journalCheck()).summary).toBe("Denník úkonov je zatiaľ prázdny.");
    const client = await practice.clients.create({ first_name: "Jana", last_name: "Nová" });
    await practice.clients.delete(client.id);
    expect(await db.all("SELECT client_id FROM journal", [])).toEqual([{ client_id: null }, { client_id: null }]);
    expect((await practice.journalCheck()).summary).toBe("Denník úkonov je neporušený (2 záznamov).");
  });

  it("chains the entries from before the chain once, and reports hashes stripped later", async () => {
    const { db, vault } = await start();
    await emptyDatabase(db);
    await migrate(Connection.over(db), MIGRATIONS.slice(0, 27));
    for (const [i, at] of ["2024-03-01T10:00", "2024-03-02T11:00"].entries()) {
      await db.run("INSERT INTO journal (at, action, client_id, detail) VALUES (?, 'note.create', ?, 'note')", [at, `C${i}`]);
    }
    const clock = new SettableClock(new Date(2026, 11, 13, 9, 0));
    const practice = await Practice.open(db, vault, clock);
    expect((await practice.journalCheck()).summary).toBe(
      "Denník úkonov je neporušený (2 záznamov – všetky sú spred zavedenia ochrany).",
    );
    await practice.log("client.update", "C1", "");
    expect((await practice.journalCheck()).summary).toBe(
      "Denník úkonov je neporušený (3 záznamov, z toho 2 spred zavedenia ochrany).",
    );

    await db.exec("UPDATE journal SET hash = NULL, prev = NULL, client_fp = NULL");
    const reopened = await Practice.open(db, vault, clock);
    expect((await reopened.journalCheck()).summary).toBe(
      `Denník úkonov je porušený od záznamu z 2024-03-01 10:00 (${journalCheckTexts.noHash}).`,
    );
  });
});
