// Sealed values in the real core: owner keys, the practice key made once,
// and what does not open.
import { describe, expect, it } from "vitest";
import { UserError } from "../../src/core/errors";
import { Practice } from "../../src/practice/practice";
import { PRACTICE_OWNER } from "../../src/practice/sealed";
import { hostMissing } from "../host";
import { addClient, practiceHosts, SettableClock } from "./practice-host";

const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));

describe.skipIf(hostMissing)("sealed values", () => {
  const start = practiceHosts();
  const openPractice = async () => {
    const { db, vault } = await start();
    return Practice.open(db, vault, clock);
  };

  it("seals under the owner's key and open only as the same owner, kind and record", async () => {
    const practice = await openPractice();
    const jana = await addClient(practice, "01JF00000000000000000000JA");
    const peter = await addClient(practice, "01JF00000000000000000000PE");
    const sealed = await practice.sealed.seal(practice.db, jana, "note", "N1", "Dobrý deň, „úvod“");

    expect(await practice.sealed.open(practice.db, jana, "note", "N1", sealed)).toBe("Dobrý deň, „úvod“");
    for (const [owner, kind, record] of [
      [peter, "note", "N1"],
      [jana, "plan", "N1"],
      [jana, "note", "N2"],
    ] as const) {
      await expect(practice.sealed.open(practice.db, owner, kind, record, sealed)).rejects.toMatchObject({ code: "record" });
    }
  });

  it("makes the practice key once, however many tasks need it first", async () => {
    const practice = await openPractice();
    const sealed = await Promise.all(
      Array.from({ length: 5 }, (_, i) => practice.sealed.seal(practice.db, PRACTICE_OWNER, "practice", `R${i}`, `text ${i}`)),
    );
    const stored = await practice.db.all<{ value: string }>("SELECT value FROM settings WHERE key = 'inbox_key_wrapped'");
    expect(stored).toHaveLength(1);
    expect(stored[0]!.value).not.toBe("");
    for (const [i, value] of sealed.entries()) {
      await expect(practice.sealed.open(practice.db, PRACTICE_OWNER, "practice", `R${i}`, value)).resolves.toBe(`text ${i}`);
    }
  });

  it("makes no practice key to open a value: without one, the value does not open", async () => {
    const practice = await openPractice();
    const elsewhere = await practice.vault.newClientKey("practice");
    const sealed = await practice.vault.seal("practice", elsewhere, "practice", "R1", "text");
    await expect(practice.sealed.open(practice.db, PRACTICE_OWNER, "practice", "R1", sealed)).rejects.toMatchObject({
      code: "record",
    });
    expect(await practice.db.all("SELECT * FROM settings WHERE key = 'inbox_key_wrapped'", [])).toEqual([]);
  });

  it("says so when the owner of a value no longer exists", async () => {
    const practice = await openPractice();
    const error = await practice.sealed.ownerKey(practice.db, { table: "groups", id: "G1" }).catch((e: unknown) => e);
    expect(error).toEqual(new UserError("record", "Záznam sa nedá otvoriť – jeho vlastník už neexistuje."));
  });
});
