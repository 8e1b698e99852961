// Outlines: the built-in set, what each practice is offered, and the user's
// own outlines with their checks and their file.
import { describe, expect, it } from "vitest";
import { programUpkeep } from "../../../src/app/upkeep";
import { noteText } from "../../../src/practice/notes/note-document";
import { BUILTIN_OUTLINES, builtinOutline, modeDefaultNoteOutline, offeredBuiltins, outlineLabel } from "../../../src/practice/outlines/offer";
import { LAW_FIELD_IDS } from "../../../src/practice/outlines/outline";
import { outlineTexts } from "../../../src/practice/outlines/outline-check";
import { outlineFileName } from "../../../src/practice/outlines/outline-file";
import { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { practiceHosts, SettableClock } from "../practice-host";

describe("built-in outlines", () => {
  it("have unique ids, 1 to 30 parts with unique well-formed ids and labels", () => {
    expect(new Set(BUILTIN_OUTLINES.map((outline) => outline.id)).size).toBe(BUILTIN_OUTLINES.length);
    for (const outline of BUILTIN_OUTLINES) {
      const ids = outline.fields.map((field) => field.id);
      expect(ids.length, outline.id).toBeGreaterThan(0);
      expect(ids.length, outline.id).toBeLessThanOrEqual(30);
      expect(new Set(ids).size, outline.id).toBe(ids.length);
      for (const field of outline.fields) {
        expect(field.id, outline.id).toMatch(/^[a-z0-9-]{1,40}$/);
        expect(field.label.length, `${outline.id} ${field.id}`).toBeGreaterThan(0);
        expect(field.label, `${outline.id} ${field.id}`).not.toBe(field.id);
      }
    }
  });

  it("give every private session-note outline the five required law parts", () => {
    for (const outline of offeredBuiltins({ mode: "private", roles: ["psych"], coachingOnly: false })) {
      if (outline.kind !== "note") continue;
      const law = outline.fields.filter((field) => (LAW_FIELD_IDS as readonly string[]).includes(field.id));
      expect(law.map((field) => [field.id, field.required]), outline.id).toEqual(LAW_FIELD_IDS.map((id) => [id, true]));
    }
  });

  it.each([
    ["private", ["psych"], false, ["law", "kbt", "gestalt", "pca", "systemic", "psychodynamic", "anamnesis", "plan", "closing"], "law"],
    ["private", ["coach"], true, ["coach-session", "coach-counselling", "coach-intro", "plan", "closing"], "coach-session"],
    ["private", ["psych", "coach"], false, ["law", "kbt", "gestalt", "pca", "systemic", "psychodynamic", "anamnesis", "plan", "closing", "coach-session", "coach-counselling", "coach-intro"], "law"],
    ["school", ["logoped"], false, ["sch-consultation", "sch-exit", "sch-goal", "sch-session", "sch-conciliar", "sch-observation", "sch-crisis", "sch-support", "sch-end", "sl-admission", "sl-diag", "sl-results", "sl-plan", "sl-session", "sl-eval"], "sl-session"],
    ["cpp", ["special"], false, ["cpp-admission", "cpp-coordination", "cpp-plan", "cpp-diagnostics", "cpp-diag-session", "cpp-diag-conclusion", "cpp-report", "cpp-counselling-goal", "cpp-counselling", "cpp-counselling-eval", "cpp-therapy-contract", "cpp-therapy", "cpp-therapy-end", "cpp-reeducation", "cpp-reeducation-eval", "cpp-early-review", "cpp-crisis", "cpp-conciliar", "cpp-catamnesis", "cpp-end"], "cpp-reeducation"],
  ] as const)("a %s practice of %j is offered its outlines", (mode, roles, coachingOnly, ids, defaultId) => {
    const context = { mode, roles, coachingOnly };
    expect(offeredBuiltins(context).map((outline) => outline.id)).toEqual(ids);
    expect(modeDefaultNoteOutline(context)).toBe(defaultId);
  });

  it.each([
    ["Konzultácia – rodič", "sablona-konzultacia-rodic.json"],
    ["  ##  ", "sablona-zapis.json"],
    ["Ž".repeat(70), `sablona-${"z".repeat(60)}.json`],
  ])("names the file of %j %j", (name, file) => {
    expect(outlineFileName(name)).toBe(file);
  });
});

describe.skipIf(hostMissing)("own outlines", () => {
  const start = practiceHosts();

  async function openPractice() {
    const { db, vault } = await start();
    return Practice.open(db, vault, new SettableClock(new Date(2026, 11, 13, 9, 30)));
  }

  it("puts the five law parts first into a private session-note outline and gives parts valid ids", async () => {
    const practice = await openPractice();
    const saved = await practice.outlines.save({
      name: " Krátky zápis ",
      kind: "note",
      fields: [
        { id: "mood", label: "Nálada" },
        { id: "mood", label: "Nálada znova" },
        { id: "Zlé ID", label: "Poznámka", hint: "voľne" },
        { id: "content", label: "Čo sa dialo" },
      ],
    });
    expect(saved.id).toMatch(/^t-[0-9A-Z]{26}$/);
    expect(saved.name).toBe("Krátky zápis");
    expect(saved.fields.map((field) => [field.id.replace(/^f-[0-9a-z]{8}$/, "f-*"), field.label, field.required ?? false])).toEqual([
      ["activity", "Druh psychologickej činnosti", true],
      ["goals", "Ciele sedenia", true],
      ["interventions", "Použité metódy a intervencie", true],
      ["analysis", "Priebežná analýza", true],
      ["mood", "Nálada", false],
      ["f-*", "Nálada znova", false],
      ["f-*", "Poznámka", false],
      ["content", "Obsah sedenia", true],
    ]);
    expect((await practice.outlines.list("note")).at(-1)).toMatchObject({ id: saved.id, builtin: false });
    expect((await practice.journal()).map((entry) => [entry.action, entry.detail])).toEqual([["template.save", "Krátky zápis"]]);
  });

  it.each([
    [{ name: " ", kind: "note", fields: [{ label: "A" }] }, outlineTexts.name],
    [{ name: "X", kind: "report", fields: [{ label: "A" }] }, outlineTexts.kind],
    [{ name: "X", kind: "plan", fields: [] }, outlineTexts.noFields],
    [{ name: "X", kind: "plan", fields: "A" }, outlineTexts.noFields],
    [{ name: "X", kind: "plan", fields: [{ label: "A" }, { label: " " }] }, outlineTexts.label],
    [{ name: "X", kind: "plan", fields: Array.from({ length: 31 }, (_, i) => ({ label: `Časť ${i}` })) }, "Osnova môže mať najviac 30 častí."],
    [{ name: "X", kind: "note", fields: Array.from({ length: 26 }, (_, i) => ({ label: `Časť ${i}` })) }, "Osnova môže mať najviac 30 častí."],
  ])("refuses draft %# with its message", async (draft, message) => {
    const practice = await openPractice();
    await expect(practice.outlines.save(draft)).rejects.toMatchObject({ message });
  });

  it("offers a built-in outline for new notes once switched on, the default always, and names the law", async () => {
    const practice = await openPractice();
    const offered = async () => (await practice.outlines.forPicker("note")).map((outline) => outline.id);
    expect(await offered()).toEqual(["law"]);
    const kbt = (await practice.outlines.outline("kbt"))!;
    expect(practice.outlines.offeredForNew(kbt)).toBe(false);

    await practice.outlines.offerForNew("kbt", true);
    await practice.outlines.offerForNew("gestalt", true);
    expect(await offered()).toEqual(["law", "kbt", "gestalt"]);
    expect(practice.outlines.offeredForNew(kbt)).toBe(true);
    await practice.outlines.offerForNew("law", false);
    await practice.outlines.offerForNew("gestalt", false);
    expect(await offered()).toEqual(["law", "kbt"]);
    expect(JSON.parse(practice.current.care)).toEqual({ templates_use: { kbt: true, gestalt: false, law: false } });

    await expect(practice.outlines.offerForNew("anamnesis", true)).rejects.toMatchObject({ field: "id" });
    expect(outlineLabel((await practice.outlines.outline("law"))!)).toBe("Podľa zákona (§ 14 zákona č. 242/2025 Z. z.)");
  });

  it("seeds the offer once from the outlines in use, keeping choices already made, and not while the sample is there", async () => {
    const practice = await openPractice();
    const client = await practice.clients.create({ first_name: "Jana", last_name: "Nová" });
    const along = (id: string) => {
      const outline = builtinOutline(id)!;
      return noteText({ template: id, templateName: outline.name, fields: [{ id: "x", label: "X", value: "v" }], text: "" });
    };
    const note = { client_id: client.id, kind: "note" as const, date: "2026-12-10", finished: false };
    await practice.notes.save({ ...note, text: along("psychodynamic") });
    await practice.notes.save({ ...note, text: along("gestalt") });
    await practice.notes.save({ ...note, text: "voľný text" });
    await practice.outlines.offerForNew("gestalt", false);
    const seed = () => programUpkeep.unlocked[0]!(practice, { notify: () => undefined, uncounted: (write) => write() });

    await practice.db.run("UPDATE clients SET demo = 1 WHERE id = ?", [client.id]);
    await seed();
    expect(JSON.parse(practice.current.care)).toEqual({ templates_use: { gestalt: false } });

    await practice.db.run("UPDATE clients SET demo = 0");
    await seed();
    const seeded = { templates_use: { psychodynamic: true, gestalt: false, law: true }, templates_seeded: true };
    expect(JSON.parse(practice.current.care)).toEqual(seeded);
    await practice.outlines.offerForNew("psychodynamic", false);
    await seed();
    expect(JSON.parse(practice.current.care).templates_use.psychodynamic).toBe(false);
  });

  it("refuses to change or delete a built-in outline, and resets the default when its own outline goes", async () => {
    const practice = await openPractice();
    await expect(practice.outlines.save({ id: "law", name: "X", kind: "note", fields: [{ label: "A" }] })).rejects.toMatchObject({
      message: outlineTexts.builtinChange,
    });
    await expect(practice.outlines.delete("law")).rejects.toMatchObject({ message: outlineTexts.builtinDelete });
    const own = await practice.outlines.save({ name: "Môj plán", kind: "note", fields: [{ label: "A" }] });
    await practice.writeSettings({ note_template: own.id });
    expect(await practice.outlines.defaultNoteOutline()).toBe(own.id);
    await practice.outlines.delete(own.id);
    expect(practice.current.note_template).toBe("law");
  });

  it("writes an outline file and reads it back, a byte-order mark allowed", async () => {
    const practice = await openPractice();
    const own = await practice.outlines.save({
      name: "Plán – rodina",
      kind: "plan",
      fields: [{ id: "goal", label: "Cieľ", required: true, hint: "čo chceme", value: "—" }, { id: "who", label: "Kto \"prišiel\"" }],
    });
    const file = await practice.outlines.exportFile(own.id);
    expect(file.name).toBe("sablona-plan-rodina.json");
    expect(file.text).toBe(
      '{\n  "format": "talvoris-sablona",\n  "version": 1,\n  "template": {\n    "name": "Plán – rodina",\n    "kind": "plan",\n    "fields": [\n      {\n        "id": "goal",\n        "label": "Cieľ",\n        "hint": "čo chceme",\n        "required": true,\n        "value": "—"\n      },\n      {\n        "id": "who",\n        "label": "Kto \\"prišiel\\""\n      }\n    ]\n  }\n}\n',
    );
    const imported = await practice.outlines.importFile(`\uFEFF${file.text}`);
    expect(imported).toMatchObject({ name: "Plán – rodina", kind: "plan", fields: own.fields });
    expect(imported.id).not.toBe(own.id);

    await expect(practice.outlines.importFile("nie je json")).rejects.toMatchObject({ message: outlineTexts.notOutline });
    await expect(practice.outlines.importFile('{"format":"iny"}')).rejects.toMatchObject({ message: outlineTexts.notOutline });
    await expect(practice.outlines.importFile(file.text.replace('"version": 1', '"version": 2'))).rejects.toMatchObject({
      message: outlineTexts.newer,
    });
  });
});
