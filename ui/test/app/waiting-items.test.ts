// What the list of waiting items holds for the disk and unfinished notes.
import { describe, expect, it } from "vitest";
import type { DiskState } from "../../src/app/desktop";
import { waitingItems, type WaitingFacts } from "../../src/app/waiting-items";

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
