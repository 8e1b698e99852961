// What the list of waiting items holds for the disk and unfinished notes.
import { describe, expect, it } from "vitest";
import type { DiskState } from "../../src/app/desktop";
import { badgeCount, completenessItem, orderedItems, waitingItems, WaitingSources, type WaitingFacts, type WaitingItem } from "../../src/app/waiting-items";

const GIB = 1024 ** 3;
const roomy: DiskState = { space: { dataFree: 50 * GIB, backupFree: 50 * GIB, catalogBytes: GIB }, warning: null, encryption: { drive: "/", state: "on" } };
const facts = (changes: Partial<WaitingFacts>): WaitingFacts => ({ disk: roomy, unfinished: [], record: "zápis", ...changes });
const note = (id: string) => ({ id, client_id: `c-${id}` });

describe("waiting items", () => {
  it("are none while the disk has room, is encrypted and every note is finished", () => {
    expect(waitingItems(facts({}))).toEqual([]);
  });

  it.each([
    [1, "zápis", "1 nedokončený zápis"],
    [3, "zápis", "3 nedokončené zápisy"],
    [5, "záznam", "5 nedokončených záznamov"],
  ] as const)("count %d unfinished notes with the mode's word", (count, record, text) => {
    const items = waitingItems(facts({ unfinished: Array.from({ length: count }, (_, i) => note(`n${i}`)), record }));
    expect(items.map((item) => [item.level, item.text])).toEqual([["warn", text]]);
  });

  it("open the one unfinished note itself, several on the overview", () => {
    expect(waitingItems(facts({ unfinished: [note("a")] }))[0]!.target).toEqual({ name: "note", clientId: "c-a", noteId: "a" });
    expect(waitingItems(facts({ unfinished: [note("a"), note("b")] }))[0]!.target).toEqual({ name: "overview" });
  });

  it("put the disk first and name this desktop's disk encryption", () => {
    const items = waitingItems(
      facts({ disk: { ...roomy, warning: "Na disku dochádza miesto …", encryption: { drive: "/", state: "off" } }, unfinished: [note("a")] }),
    );
    expect(items.map((item) => [item.key, item.level])).toEqual([
      ["disk-space", "alarm"],
      ["unfinished", "warn"],
      ["disk-encryption", "info"],
    ]);
    expect(items[2]!.text).toBe("Disk nie je šifrovaný (LUKS) – nepovinné, oplatí sa najmä na notebooku.");
    expect(items[2]!.target).toEqual({ name: "settings", pane: "security", section: "disk" });
  });

  it.each(["unknown", "in_progress", "suspended", "on"])("say nothing about a disk whose encryption is %s", (state) => {
    expect(waitingItems(facts({ disk: { ...roomy, encryption: { drive: "/", state } } }))).toEqual([]);
  });
});

describe("waiting items of every part", () => {
  const item = (key: string): WaitingItem => ({ key, level: "info", text: key, target: { name: "overview" } });

  it("stand in the list's order whichever part adds them, unknown kinds last, and the badge leaves out completeness and a new version", () => {
    const items = orderedItems([item("new-version"), item("backup"), item("mystery"), item("booking-requests:3"), completenessItem(4)!, item("disk-space")]);
    expect(items.map((entry) => entry.key)).toEqual(["disk-space", "booking-requests:3", "completeness", "backup", "new-version", "mystery"]);
    expect(badgeCount(items)).toBe(4);
    expect(items.find((entry) => entry.key === "completeness")?.text).toBe("Úplnosť: 4 na doplnenie");
    expect(completenessItem(0)).toBeNull();
  });

  it("gather what the registered sources give, a failing source adding nothing", async () => {
    const sources = new WaitingSources();
    sources.add("requests", async () => [item("booking-requests")]);
    sources.add("broken", async () => Promise.reject(new Error("offline")));
    sources.add("requests", async () => [item("booking-requests:2")]);
    expect((await sources.items()).map((entry) => entry.key)).toEqual(["booking-requests:2"]);
  });
});
