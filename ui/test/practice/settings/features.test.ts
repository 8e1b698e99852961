import { describe, expect, it } from "vitest";
import { FieldError } from "../../../src/practice/errors";
import { Practice } from "../../../src/practice/practice";
import { isOn, storedChoices, type FeatureContext, type FeatureId } from "../../../src/practice/settings/features";
import { hostMissing } from "../../host";
import { practiceHosts, SettableClock } from "../practice-host";

const privatePsychologist: FeatureContext = { mode: "private", coachingOnly: false };
const privateCoach: FeatureContext = { mode: "private", coachingOnly: true };
const school: FeatureContext = { mode: "school", coachingOnly: false };
const centre: FeatureContext = { mode: "cpp", coachingOnly: false };

describe("feature switches", () => {
  it.each<[FeatureId, FeatureContext, string, boolean]>([
    ["calendar.breaks", school, "{}", true],
    ["calendar.breaks", school, '{"calendar.breaks":false}', false],
    ["card.safety", privatePsychologist, "{}", false],
    ["card.safety", privatePsychologist, '{"card.safety":true}', true],
    ["card.safety", privatePsychologist, '{"card.safety":"yes"}', false],
    ["security.clipboard", centre, '{"security.clipboard":false}', true],
    ["money.invoices", school, '{"money.invoices":true}', false],
    ["money.prices", centre, "{}", false],
    ["reports.shared", centre, '{"reports.shared":true}', true],
    ["notes.law", privatePsychologist, "{}", true],
    ["notes.law", privateCoach, '{"notes.law":true}', false],
    ["comm.contract", privateCoach, '{"comm.contract":true}', false],
    ["cpp.summary", centre, "{}", true],
    ["cpp.summary", school, "{}", false],
    ["help.news", privateCoach, "nie je json", true],
  ])("%s in %o with stored %s is on: %s", (id, context, stored, on) => {
    expect(isOn(id, context, storedChoices(stored))).toBe(on);
  });

  it("keeps only the boolean entries of a JSON object", () => {
    expect(storedChoices('{"a":true,"b":1,"c":false,"d":null}')).toEqual({ a: true, c: false });
    expect(storedChoices("[true]")).toEqual({});
  });
});

describe.skipIf(hostMissing)("switching features", () => {
  const start = practiceHosts();
  const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));

  it("stores concurrent switches side by side and notes each in the journal", async () => {
    const { db, vault } = await start();
    const practice = await Practice.open(db, vault, clock);
    await Promise.all([
      practice.setFeature("card.safety", true),
      practice.setFeature("calendar.breaks", false),
      practice.setFeature("help.tips", false),
    ]);
    expect([practice.featureOn("card.safety"), practice.featureOn("calendar.breaks"), practice.featureOn("help.tips")]).toEqual([
      true,
      false,
      false,
    ]);
    expect(JSON.parse((await practice.settings()).features)).toEqual({
      "card.safety": true,
      "calendar.breaks": false,
      "help.tips": false,
    });
    expect((await db.all<{ detail: string }>("SELECT detail FROM journal ORDER BY id", [])).map((row) => row.detail)).toEqual([
      "Bezpečnostný plán: zapnuté",
      "Prestávky medzi sedeniami: vypnuté",
      "Tipy: vypnuté",
    ]);
  });

  it("refuses to switch a fixed feature or one the mode does not have", async () => {
    const { db, vault } = await start();
    const practice = await Practice.open(db, vault, clock);
    await practice.writeSettings({ mode: "school" });
    for (const id of ["security.clipboard", "money.invoices"] as const) {
      await expect(practice.setFeature(id, false)).rejects.toEqual(
        new FieldError("features", "Táto funkcia sa v tejto kartotéke nedá prepnúť."),
      );
    }
    expect(await db.all("SELECT * FROM journal", [])).toEqual([]);
  });
});
