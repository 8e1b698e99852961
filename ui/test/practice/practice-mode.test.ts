// Choosing the practice's mode: the words, profession and default outline
// follow it, and records of the present mode keep it from changing.
import { describe, expect, it } from "vitest";
import { modeTexts } from "../../src/practice/practice-mode";
import { Practice } from "../../src/practice/practice";
import { hostMissing } from "../host";
import { practiceHosts, SettableClock } from "./practice-host";

describe.skipIf(hostMissing)("practice mode", () => {
  const start = practiceHosts();

  async function openPractice() {
    const { db, vault } = await start();
    return Practice.open(db, vault, new SettableClock(new Date(2026, 11, 13, 9, 30)));
  }

  it("moves to a school with its first profession and outline, keeping a profession of its own", async () => {
    const practice = await openPractice();
    await practice.setMode("school");
    expect(practice.current).toMatchObject({ mode: "school", profession: "školský psychológ", note_template: "sch-consultation" });
    expect(practice.words.one.nom).toBe("žiak");
    await practice.writeSettings({ profession: "liečebná pedagogička" });
    await practice.setMode("cpp");
    expect(practice.current).toMatchObject({ mode: "cpp", profession: "liečebná pedagogička", note_template: "cpp-therapy" });
    expect((await practice.journal()).map((entry) => entry.detail)).toEqual(["poradenstvo a prevencia", "škola"]);
    await practice.setMode("cpp");
    expect(await practice.journal()).toHaveLength(2);
  });

  it.each([
    ["an unknown mode", "firma", async () => undefined, modeTexts.unknown],
    [
      "a note",
      "school",
      async (practice: Practice) => {
        const client = await practice.clients.create({ first_name: "Jana", last_name: "Nová" });
        await practice.notes.save({ client_id: client.id, kind: "note", date: "2026-12-13", text: "x", finished: false });
      },
      modeTexts.notesOrInvoices,
    ],
    [
      "a sample client",
      "school",
      async (practice: Practice) => void (await practice.clients.create({ first_name: "Ukážka", last_name: "Nová" }, { sample: true })),
      modeTexts.sample,
    ],
  ])("refuses a change with %s", async (_, mode, prepare, message) => {
    const practice = await openPractice();
    await prepare(practice);
    await expect(practice.setMode(mode)).rejects.toMatchObject({ field: "mode", message });
    expect(practice.current.mode).toBe("");
  });
});
