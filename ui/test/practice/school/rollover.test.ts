// The yearly class rollover against the real core: the plan, applying it,
// and an undo that restores exactly or refuses, naming who changed since.
import { describe, expect, it } from "vitest";
import { hostMissing } from "../../host";
import type { Practice } from "../../../src/practice/practice";
import { pupil, schoolPractices } from "./school-host";

const classes = async (practice: Practice) =>
  Object.fromEntries(
    (await practice.db.all<{ last_name: string; class_name: string; status: string; closing_reason: string }>(
      "SELECT last_name, class_name, status, closing_reason FROM clients ORDER BY last_name",
    )).map((row) => [row.last_name, `${row.class_name} ${row.status}${row.closing_reason === "" ? "" : ` (${row.closing_reason})`}`]),
  );

describe.skipIf(hostMissing)("class rollover", () => {
  const start = schoolPractices();

  async function school() {
    const started = await start();
    const { practice, basic, gymnasium } = started;
    await pupil(practice, "Adam", "Deviatak", basic, "9.B");
    await pupil(practice, "Beata", "Sextová", gymnasium, "sexta");
    await pupil(practice, "Cyril", "Rímsky", basic, "Ib");
    await pupil(practice, "Dana", "Štvrtá", basic, "4.A");
    await pupil(practice, "Emil", "Nultý", basic, "0.A");
    await pupil(practice, "Filip", "Tretí", gymnasium, "3.A");
    await pupil(practice, "Gita", "Štvrtáková", gymnasium, "4.A");
    return started;
  }

  it("plans, applies and undoes the rollover exactly", async () => {
    const { practice, records } = await school();
    const before = await classes(practice);
    const plan = await records.rolloverPlan();
    expect(plan.map((row) => [row.school, row.from, row.suggestion, row.to])).toEqual([
      ["Gymnázium Pohronská", "3.A", "advance", "4.A"],
      ["Gymnázium Pohronská", "4.A", "leave", null],
      ["Gymnázium Pohronská", "sexta", "advance", "septima"],
      ["ZŠ Hlavná", "0.A", "repeat", null],
      ["ZŠ Hlavná", "4.A", "advance", "5.A"],
      ["ZŠ Hlavná", "9.B", "leave", null],
      ["ZŠ Hlavná", "Ib", "advance", "IIb"],
    ]);
    expect(records.rolloverDue()).toBe(true);

    const result = await records.applyRollover(plan.map((row) => ({ id: row.id, from: row.from, to: row.to, close: row.suggestion === "leave" })));
    expect(result).toEqual({ moved: 4, closed: 2, skipped: [] });
    expect(await classes(practice)).toEqual({
      Deviatak: "9.B closed (odišiel zo školy)",
      Nultý: "0.A active",
      Rímsky: "IIb active",
      Sextová: "septima active",
      Štvrtá: "5.A active",
      Štvrtáková: "4.A closed (odišiel zo školy)",
      Tretí: "4.A active",
    });
    expect(records.rolloverDue()).toBe(false);
    expect(records.lastRollover()).toMatchObject({ year: "2026/2027", changes: expect.arrayContaining([expect.objectContaining({ from: "Ib", to: "IIb", closed: false })]) });

    // An unrelated edit in between does not stop the undo.
    const dana = (await practice.clients.list()).find((client) => client.last_name === "Štvrtá")!;
    await practice.clients.update(dana.id, { first_name: "Dana", last_name: "Štvrtá", phone: "0900 111 222", school_id: dana.school_id, class_name: "5.A" });

    expect(await records.undoRollover()).toBe(6);
    expect(await classes(practice)).toEqual(before);
    expect(records.lastRollover()).toBeNull();
    await expect(records.undoRollover()).rejects.toThrow("Nie je čo vrátiť");
    const log = await practice.db.all<{ action: string; detail: string }>(
      "SELECT action, detail FROM journal WHERE action LIKE 'school.%' OR (action = 'client.class' AND detail LIKE 'Ib%') ORDER BY id",
    );
    expect(log.map((row) => `${row.action} ${row.detail}`)).toEqual([
      "school.save ZŠ Hlavná",
      "school.save Gymnázium Pohronská",
      "client.class Ib → IIb",
      "school.rollover 2026/2027: posunutí 4, odišli 2",
      "client.class Ib (vrátené)",
      "school.rollover-undo 2026/2027: vrátené 6",
    ]);
  });

  it("refuses an undo that would overwrite a later change, naming the pupils", async () => {
    const { practice, records } = await school();
    const plan = await records.rolloverPlan();
    await records.applyRollover(plan.map((row) => ({ id: row.id, from: row.from, to: row.to, close: row.suggestion === "leave" })));
    const clients = await practice.clients.list("all");
    const dana = clients.find((client) => client.last_name === "Štvrtá")!;
    const adam = clients.find((client) => client.last_name === "Deviatak")!;
    await practice.clients.update(dana.id, { first_name: "Dana", last_name: "Štvrtá", school_id: dana.school_id, class_name: "5.B" });
    await practice.clients.reopen(adam.id);
    await practice.clients.close(adam.id, "presťahoval sa");

    await expect(records.undoRollover()).rejects.toThrow(
      "Posun tried sa nedá vrátiť – títo žiaci sa po ňom zmenili: Deviatak Adam, Štvrtá Dana.",
    );
    expect((await classes(practice))["Štvrtá"]).toBe("5.B active");
    expect((await classes(practice))["Rímsky"]).toBe("IIb active");
    expect(records.lastRollover()?.changes).toHaveLength(6);
  });

  it("changes only pupils still in the planned class and skips leavers with planned appointments", async () => {
    const { practice, records } = await school();
    const plan = await records.rolloverPlan();
    const adam = plan.find((row) => row.from === "9.B")!;
    const cyril = plan.find((row) => row.from === "Ib")!;
    await practice.db.run(
      "INSERT INTO appointments (id, client_id, start, minutes, kind, status, created_at) VALUES ('A1', ?, '2026-09-10T10:00', 45, 'consultation', 'planned', '2026-09-01T08:00')",
      [adam.id],
    );
    const changedCyril = (await practice.clients.client(cyril.id))!;
    await practice.clients.update(cyril.id, { first_name: "Cyril", last_name: "Rímsky", school_id: changedCyril.school_id, class_name: "Ic" });
    const result = await records.applyRollover([
      { id: adam.id, from: "9.B", to: null, close: true },
      { id: cyril.id, from: "Ib", to: "IIb", close: false },
    ]);
    expect(result).toEqual({ moved: 0, closed: 0, skipped: ["Deviatak Adam"] });
    expect(records.lastRollover()).toBeNull();
    expect((await classes(practice))["Rímsky"]).toBe("Ic active");
  });
});
