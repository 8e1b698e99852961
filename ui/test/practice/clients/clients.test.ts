// The client card against the real core: stored contact forms, guardians
// and their legacy mirror, closing and the coming of age.
import { describe, expect, it } from "vitest";
import { ageOn, clientTexts } from "../../../src/practice/clients/client-input";
import { guardianTexts, splitLegacyName } from "../../../src/practice/clients/guardian-input";
import { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { practiceHosts, SettableClock } from "../practice-host";

describe("legacy guardian names", () => {
  it.each([
    ["Mgr. Jana Nováková, PhD.", { title_before: "Mgr.", first_name: "Jana", last_name: "Nováková", title_after: "PhD." }],
    ["Ing. PaedDr. Eva Mária Kováčová", { title_before: "Ing. PaedDr.", first_name: "Eva Mária", last_name: "Kováčová", title_after: "" }],
    ["J. Novák", { title_before: "", first_name: "J.", last_name: "Novák", title_after: "" }],
    ["Mgr.", { title_before: "", first_name: "", last_name: "Mgr.", title_after: "" }],
    ["Novák", { title_before: "", first_name: "", last_name: "Novák", title_after: "" }],
  ])("%j is taken apart", (text, name) => {
    expect(splitLegacyName(text)).toEqual(name);
  });
});

describe("age", () => {
  it.each([
    ["2008-02-29", "2026-02-27", 17],
    ["2008-02-29", "2026-02-28", 18],
    ["2008-02-29", "2028-02-28", 19],
    ["2008-02-29", "2028-02-29", 20],
    ["2008-03-01", "2026-02-28", 17],
    ["2000-02-29", "2100-02-28", 100],
    ["2008-12-14", "2026-12-13", 17],
    ["2008-12-14", "2026-12-14", 18],
  ])("born %s is on %s of age %i", (birth, today, age) => {
    expect(ageOn(birth, today)).toBe(age);
  });
});

describe.skipIf(hostMissing)("clients", () => {
  const start = practiceHosts();

  async function openPractice() {
    const { db, vault, host } = await start();
    const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));
    return { practice: await Practice.open(db, vault, clock), clock, host };
  }

  it("stores the contact forms, sorts by name in Slovak and journals the creation", async () => {
    const { practice } = await openPractice();
    const jana = await practice.clients.create({
      first_name: " Jana ",
      last_name: "Šimková",
      phone: "0905 123 456",
      email: "",
      reminders: true,
    });
    expect(jana).toMatchObject({ first_name: "Jana", phone: "+421905123456", email: null, consent_on: "2026-12-13" });
    await practice.clients.create({ first_name: "Adam", last_name: "čierny" });
    await practice.clients.create({ first_name: "Eva", last_name: "Zeman" });
    expect((await practice.clients.list()).map((client) => client.last_name)).toEqual(["čierny", "Šimková", "Zeman"]);
    expect(await practice.journal(jana.id)).toEqual([
      { at: "2026-12-13T09:30", action: "client.create", client_id: jana.id, detail: "" },
    ]);
  });

  it.each([
    [{ first_name: "", last_name: "Nová" }, "first_name", clientTexts.firstName],
    [{ first_name: "Jana", last_name: "Nová", email: "jana@example.sk\r\nBcc: x@y.sk" }, "email", clientTexts.email],
    [{ first_name: "Jana", last_name: "Nová", phone: "905 123 456" }, "phone", "Číslo začnite nulou (0911…) alebo predvoľbou (+421…)."],
    [{ first_name: "Jana", last_name: "Nová", birth_date: "2026-12-14" }, "birth_date", clientTexts.birthDate],
    [{ first_name: "Jana", last_name: "Nová", birth_date: "2010-02-30" }, "birth_date", clientTexts.birthDate],
    [{ first_name: "Jana", last_name: "Nová", birth_date: "2008-12-14" }, "guardian_name", "Pri maloletom klientovi vyplňte zákonného zástupcu."],
    [{ first_name: "Jana", last_name: "Nová", reminder_lang: "de" }, "reminder_lang", clientTexts.reminderLang],
    [{ first_name: "Jana", last_name: "Nová", phone: "02 123 456 78", sms_reminders: true }, "sms_reminders", clientTexts.smsMobile],
    [
      { first_name: "Jana", last_name: "Nová", guardians: [{ first_name: "A", last_name: "B" }, { first_name: "C", last_name: "D" }, { first_name: "E", last_name: "F" }] },
      "guardians",
      guardianTexts.tooMany,
    ],
    [{ first_name: "Jana", last_name: "Nová", guardians: [{}, { last_name: "Nový" }] }, "guardian1_first_name", guardianTexts.firstName(1)],
    [
      { first_name: "Jana", last_name: "Nová", guardians: [{ first_name: "Ján", last_name: "Nový", email: "jan @x.sk" }] },
      "guardian1_email",
      guardianTexts.email,
    ],
  ])("refuses %j on %s", async (input, field, message) => {
    const { practice } = await openPractice();
    await expect(practice.clients.create(input)).rejects.toMatchObject({ field, message });
    expect(await practice.clients.all("all")).toEqual([]);
  });

  it("accepts a minor born eighteen years ago tomorrow only with a guardian, and mirrors guardian 1", async () => {
    const { practice } = await openPractice();
    const child = await practice.clients.create({
      first_name: "Peter",
      last_name: "Malý",
      birth_date: "2008-12-14",
      guardians: [
        { title_before: "Mgr.", first_name: "Jana", last_name: "Malá", title_after: "PhD.", relation: "matka", phone: "0905 123 456" },
        { first_name: "Ján", last_name: "Malý", conflict: true, conflict_note: "spor o starostlivosť" },
      ],
    });
    expect(child).toMatchObject({
      guardian_name: "Mgr. Jana Malá, PhD.",
      guardian_relation: "matka",
      guardian_phone: "+421905123456",
    });
    const guardians = await practice.clients.guardians(child.id);
    expect(guardians.map((g) => [g.position, g.first_name, g.reminders, g.conflict])).toEqual([
      [1, "Jana", 1, 0],
      [2, "Ján", 0, 1],
    ]);
    expect(guardians[0]!.id).toMatch(/^[0-9A-Z]{26}1$/);
    expect((await practice.journal(child.id)).map((entry) => [entry.action, entry.detail])).toEqual([
      ["client.create", ""],
      ["guardian.conflict", "2. zástupca: spor o starostlivosť"],
    ]);

    // Saved with the legacy fields alone, guardian 1 follows the name and guardian 2 stays.
    await practice.clients.update(child.id, {
      first_name: "Peter",
      last_name: "Malý",
      birth_date: "2008-12-14",
      guardian_name: "Ing. Eva Malá",
      guardian_relation: "matka",
    });
    const after = await practice.clients.guardians(child.id);
    expect(after.map((g) => [g.position, g.title_before, g.first_name, g.last_name])).toEqual([
      [1, "Ing.", "Eva", "Malá"],
      [2, "", "Ján", "Malý"],
    ]);
  });

  it("keeps a conflict of interest with its guardian when the other one is removed, and ends it with its guardian", async () => {
    const { practice } = await openPractice();
    const base = { first_name: "Peter", last_name: "Malý", birth_date: "2012-05-01" };
    const child = await practice.clients.create({
      ...base,
      guardians: [
        { first_name: "Jana", last_name: "Malá" },
        { first_name: "Ján", last_name: "Malý", conflict: true, conflict_note: "spor" },
      ],
    });
    const [jana, jan] = await practice.clients.guardians(child.id);
    await practice.clients.update(child.id, { ...base, guardians: [{ ...jan!, reminders: jan!.reminders === 1, conflict: true }] });
    const moved = await practice.clients.guardians(child.id);
    expect(moved.map((g) => [g.id, g.position, g.first_name, g.conflict])).toEqual([[jan!.id, 1, "Ján", 1]]);
    expect(moved[0]!.created_at).toBe(jan!.created_at);

    await practice.clients.update(child.id, { ...base, guardians: [{ first_name: "Jana", last_name: "Malá" }] });
    expect((await practice.clients.guardians(child.id)).map((g) => [g.first_name, g.conflict, g.id === jana!.id])).toEqual([["Jana", 0, false]]);
    expect(await practice.db.all("SELECT action, detail FROM journal WHERE client_id = ? ORDER BY id", [child.id])).toEqual([
      { action: "guardian.conflict", detail: "2. zástupca: spor" },
      { action: "client.create", detail: "" },
      { action: "client.update", detail: "" },
      { action: "guardian.conflict-end", detail: "1. zástupca: spor" },
      { action: "client.update", detail: "" },
    ]);
  });

  it("completes guardian 1 of older records from the legacy name at open", async () => {
    const { practice } = await openPractice();
    const client = await practice.clients.create({ first_name: "Eva", last_name: "Mladá" });
    await practice.db.run("UPDATE clients SET guardian_name = 'Mgr. Jana Nováková, PhD.' WHERE id = ?", [client.id]);
    const reopened = await Practice.open(practice.db, practice.vault, practice.clock);
    expect(await reopened.clients.guardians(client.id)).toMatchObject([
      { position: 1, title_before: "Mgr.", first_name: "Jana", last_name: "Nováková", title_after: "PhD.", reminders: 1 },
    ]);
  });

  it("closes a client only without planned appointments ahead, and reopens it", async () => {
    const { practice, clock } = await openPractice();
    const client = await practice.clients.create({ first_name: "Jana", last_name: "Nová" });
    await practice.db.run(
      "INSERT INTO appointments (id, client_id, start, minutes, created_at) VALUES ('A1', ?, '2026-12-13T09:30', 50, '2026-12-01T08:00')",
      [client.id],
    );
    await expect(practice.clients.close(client.id, "koniec")).rejects.toMatchObject({
      field: "appointments",
      message: "Klient má ešte naplánované termíny – najprv ich zrušte.",
    });
    clock.advanceMinutes(1);
    await practice.clients.close(client.id, " koniec spolupráce ");
    expect(await practice.clients.client(client.id)).toMatchObject({ status: "closed", closing_reason: "koniec spolupráce" });
    expect(await practice.clients.list()).toEqual([]);
    await practice.clients.reopen(client.id);
    expect(await practice.clients.client(client.id)).toMatchObject({ status: "active", closed_at: null, closing_reason: "" });
  });

  it("ends the guardians of a client who came of age, and refuses a decision too early", async () => {
    const { practice, clock } = await openPractice();
    const client = await practice.clients.create({
      first_name: "Peter",
      last_name: "Malý",
      birth_date: "2008-12-14",
      guardian_name: "Jana Malá",
      reminders: true,
    });
    expect(await practice.clients.adulthoodDue()).toEqual([]);
    await expect(practice.clients.decideAdulthood(client.id, { guardians: "end", consents: "ask" })).rejects.toMatchObject({
      message: "Klient ešte nemá 18 rokov.",
    });
    clock.advanceMinutes(24 * 60);
    expect((await practice.clients.adulthoodDue()).map((due) => due.due)).toEqual(["2026-12-14"]);
    await expect(practice.clients.decideAdulthood(client.id, { guardians: "keep", reason: " ", consents: "keep" })).rejects.toMatchObject({
      field: "reason",
    });
    await practice.clients.decideAdulthood(client.id, { guardians: "end", consents: "ask" });
    expect(await practice.clients.client(client.id)).toMatchObject({ guardian_name: "", reminders: 0, adult_decided_on: "2026-12-14" });
    expect(await practice.clients.guardians(client.id)).toEqual([]);
    expect(await practice.clients.adulthoodDue()).toEqual([]);
  });

  it("lists a client born on 29 February as come of age on 28 February of a common year", async () => {
    const { practice, clock } = await openPractice();
    clock.set(new Date(2026, 1, 27, 9, 0));
    await practice.clients.create({ first_name: "Eva", last_name: "Prestupná", birth_date: "2008-02-29", guardian_name: "Jana Prestupná" });
    expect(await practice.clients.adulthoodDue()).toEqual([]);
    clock.set(new Date(2026, 1, 28, 9, 0));
    expect((await practice.clients.adulthoodDue()).map((due) => due.due)).toEqual(["2026-02-28"]);
  });
});
