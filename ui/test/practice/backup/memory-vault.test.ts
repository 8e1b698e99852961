// The restore test's vault binds a sealed value to its owner, kind and
// record, as the core does: the data layer relies on a wrong key failing
// with the code "record".
import { describe, expect, it } from "vitest";
import { MemoryVault } from "../../../src/practice/backup/memory-vault";

describe("the in-memory vault of the restore test", () => {
  it("opens a value only with its own key, owner, kind and record", async () => {
    const vault = new MemoryVault();
    const key = await vault.newClientKey("K1");
    const other = await vault.newClientKey("K2");
    const sealed = await vault.seal("K1", key, "note", "N1", "Zápis – ďakujem 🙂");
    expect(await vault.open("K1", key, "note", "N1", sealed)).toBe("Zápis – ďakujem 🙂");
    for (const [owner, wrapped, kind, record, value] of [
      ["K1", other, "note", "N1", sealed],
      ["K2", key, "note", "N1", sealed],
      ["K1", key, "plan", "N1", sealed],
      ["K1", key, "note", "N2", sealed],
      ["K1", "neznámy", "note", "N1", sealed],
      ["K1", key, "note", "N1", `${sealed.slice(0, -4)}AAAA`],
    ] as const) {
      await expect(vault.open(owner, wrapped, kind, record, value)).rejects.toMatchObject({ code: "record" });
    }
  });
});
