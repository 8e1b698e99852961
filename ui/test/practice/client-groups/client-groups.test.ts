// Client folders in the real database: depth, names among siblings, moves
// that would make a cycle, merging and removing without losing a client,
// and the folders' data section.
import { describe, expect, it } from "vitest";
import { ClientGroups } from "../../../src/practice/client-groups/client-groups";
import { clientGroupsSection } from "../../../src/practice/client-groups/data-section";
import { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { addClient, practiceHosts, SettableClock } from "../practice-host";

const CLIENTS = ["01JF00000000000000000000C1", "01JF00000000000000000000C2", "01JF00000000000000000000C3"];

describe.skipIf(hostMissing)("client folders", () => {
  const start = practiceHosts();

  async function practiceWithClients() {
    const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));
    const { db, vault } = await start();
    const practice = await Practice.open(db, vault, clock);
    for (const id of CLIENTS) await addClient(practice, id);
    const groups = new ClientGroups(practice, (id, reason, date) => practice.clients.close(id, reason, date));
    const everyone = async () => (await practice.db.all<{ id: string }>("SELECT id FROM clients ORDER BY id")).map((row) => row.id);
    return { practice, groups, everyone };
  }

  it("allows six levels and refuses a seventh, also by moving a subtree", async () => {
    const { groups } = await practiceWithClients();
    const deepest = await groups.ensurePath(["1", "2", "3", "4", "5", "6"]);
    expect(await groups.depthOf(deepest!)).toBe(6);
    await expect(groups.create("7", deepest)).rejects.toMatchObject({ message: "Najviac 6 úrovní skupín." });

    const pair = await groups.ensurePath(["A", "B"]);
    const five = (await groups.tree()).find((folder) => folder.path === "1 › 2 › 3 › 4 › 5")!;
    const a = (await groups.tree()).find((folder) => folder.name === "A")!;
    await expect(groups.move(a.id, five.id)).rejects.toMatchObject({ message: "Najviac 6 úrovní skupín." });
    expect(await groups.depthOf(pair!)).toBe(2);
  });

  it("keeps names unique among siblings without diacritics and case", async () => {
    const { groups } = await practiceWithClients();
    const children = await groups.create("Deti", null);
    const refused = [
      [() => groups.create("deti", null), "Skupina s týmto názvom tu už je."],
      [() => groups.create("  DETÍ ", null), "Skupina s týmto názvom tu už je."],
      [() => groups.create("   ", null), "Zadajte názov skupiny."],
      [() => groups.create("Nová", "01JF0000000000000000000NOPE"), "Nadradená skupina neexistuje."],
    ] as const;
    for (const [attempt, message] of refused) await expect(attempt()).rejects.toMatchObject({ message });

    await groups.create("deti", children);
    const adults = await groups.create("Dospelí  a   páry", null);
    await expect(groups.rename(adults, "DETI")).rejects.toMatchObject({ message: "Skupina s týmto názvom tu už je." });
    await groups.rename(adults, "Dospelí");
    expect((await groups.tree()).map((folder) => [folder.path, folder.depth])).toEqual([
      ["Deti", 1],
      ["Deti › deti", 2],
      ["Dospelí", 1],
    ]);
  });

  it("refuses to move a folder into itself or below itself, and a name clash in the target", async () => {
    const { groups } = await practiceWithClients();
    const top = await groups.create("Škola", null);
    const middle = await groups.create("1. stupeň", top);
    const bottom = await groups.create("1.A", middle);
    for (const target of [top, middle, bottom]) {
      await expect(groups.move(top, target)).rejects.toMatchObject({ message: "Skupinu nemožno presunúť do nej samej ani do jej podskupiny." });
    }
    await groups.create("1.a", null);
    await expect(groups.move(bottom, null)).rejects.toMatchObject({ message: "V cieľovej skupine už je skupina s rovnakým názvom – zlúčte ich." });
    await groups.move(middle, null);
    expect((await groups.tree()).map((folder) => folder.path)).toEqual(["1. stupeň", "1. stupeň › 1.A", "1.a", "Škola"]);
  });

  it("merges and removes folders without losing a client", async () => {
    const { practice, groups, everyone } = await practiceWithClients();
    const before = await everyone();
    const from = await groups.create("Jeseň", null);
    const sub = await groups.create("Páry", from);
    const into = await groups.create("Zima", null);
    await groups.create("páry", into);
    await groups.assign([CLIENTS[0]!], from);
    await groups.assign([CLIENTS[1]!], sub);
    await groups.assign([CLIENTS[2]!], into);

    await expect(groups.merge(from, sub)).rejects.toMatchObject({ message: "Skupinu nemožno zlúčiť s jej podskupinou – najprv podskupinu presuňte." });
    await groups.merge(from, into);
    expect((await groups.tree()).map((folder) => folder.path)).toEqual(["Zima", "Zima › páry"]);
    expect(await groups.clientsInGroup(into, true)).toHaveLength(3);
    expect(await groups.clientsInGroup(into, false)).toHaveLength(2);

    await groups.remove(into);
    expect((await groups.tree()).map((folder) => [folder.path, folder.depth])).toEqual([["páry", 1]]);
    expect([...(await groups.membership()).keys()]).toEqual([CLIENTS[1]]);
    expect(await everyone()).toEqual(before);
    const logged = await practice.db.all<{ action: string; detail: string }>("SELECT action, detail FROM journal WHERE action LIKE 'groups.%' ORDER BY rowid");
    expect(logged.map((entry) => entry.action)).toEqual([
      "groups.create",
      "groups.create",
      "groups.create",
      "groups.create",
      "groups.assign",
      "groups.assign",
      "groups.assign",
      "groups.merge",
      "groups.delete",
    ]);
    expect(logged[4]!.detail).toBe("1 klientov");
  });

  it("closes many clients and reports those with planned appointments", async () => {
    const { practice, groups } = await practiceWithClients();
    await practice.db.run("INSERT INTO appointments (id, client_id, start, minutes, status, created_at) VALUES ('01JF0000000000000000000AP1', ?, '2026-12-20T10:00', 50, 'planned', '2026-12-01T10:00')", [CLIENTS[1]!]);
    const result = await groups.closeMany(CLIENTS, "koniec roka", "2026-12-13");
    expect(result).toEqual({ closed: [CLIENTS[0], CLIENTS[2]], skipped: [CLIENTS[1]] });
  });

  it("writes the folders into the data document and reads them back parents first", async () => {
    const source = await practiceWithClients();
    const leaf = await source.groups.ensurePath(["Rodiny", "Súrodenci"]);
    await source.groups.assign([CLIENTS[0]!, CLIENTS[1]!], leaf);
    const members = await clientGroupsSection.exportData({ practice: source.practice, exportedAt: "2026-12-13T09:30", fileChunks: false });
    const section = members.client_groups as { groups: { id: string }[] };
    section.groups.reverse();

    const target = await practiceWithClients();
    await target.practice.db.run("DELETE FROM clients WHERE id = ?", [CLIENTS[1]!]);
    const document = { format: "talvoris-data", version: 1, exportedAt: "2026-12-13T09:30", ...members } as const;
    await target.practice.db.exec("BEGIN");
    await clientGroupsSection.importData({ practice: target.practice, tx: target.practice.db, document, chunkFolder: null });
    await target.practice.db.exec("COMMIT");
    expect((await target.groups.tree()).map((folder) => folder.path)).toEqual(["Rodiny", "Rodiny › Súrodenci"]);
    expect([...(await target.groups.membership())]).toEqual([[CLIENTS[0], leaf]]);
  });
});
