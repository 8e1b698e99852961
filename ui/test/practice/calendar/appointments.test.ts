// Appointments and series against the real core: validation, overlaps,
// statuses with their side effects, deleting, and "this and the following".
import { describe, expect, it } from "vitest";
import { ruleSlots } from "../../../src/practice/calendar/series-rule";
import { hostMissing } from "../../host";
import { calendarPractices, journalActions } from "./calendar-host";

describe.skipIf(hostMissing)("appointments", () => {
  const open = calendarPractices();

  it.each([
    [{ client_id: "", start: "2026-03-02T10:00", minutes: 50 }, "Vyberte klienta."],
    [{ start: "2026-03-02 10:00", minutes: 50 }, "Zadajte dátum a čas."],
    [{ start: "2026-02-30T10:00", minutes: 50 }, "Zadajte dátum a čas."],
    [{ start: "2026-03-02T10:00", minutes: 4 }, "Dĺžku zadajte od 5 do 600 minút."],
    [{ start: "2026-03-02T10:00", minutes: 50.5 }, "Dĺžku zadajte od 5 do 600 minút."],
    [{ start: "2026-03-02T10:00", minutes: 50, price_cents: -1 }, "Cena nie je platná."],
    [{ start: "2026-03-02T10:00", minutes: 50, room_id: 1.5 }, "Miestnosť nie je platná."],
    [{ start: "2026-03-02T10:00", minutes: 50, online_url: "http://meet.example" }, "Odkaz na online sedenie musí začínať https://"],
  ])("refuses %j", async (input, message) => {
    const { calendar, jana } = await open();
    await expect(calendar.appointments.create({ client_id: jana.id, ...input })).rejects.toThrow(message);
    expect(await calendar.appointments.between("2026-01-01T00:00", "2027-01-01T00:00")).toEqual([]);
  });

  it("stores, overlaps, and on done moves the last contact of both clients", async () => {
    const { practice, calendar, jana, peter } = await open();
    const first = await calendar.appointments.create({ client_id: jana.id, partner_id: peter.id, start: "2026-03-02T10:00", minutes: 50, place: "  Hlavná 1 " });
    expect(first).toMatchObject({ status: "planned", kind: "individual", place: "Hlavná 1" });
    expect((await calendar.appointments.overlaps("2026-03-02T10:45", 30)).map((row) => row.id)).toEqual([first.id]);
    expect(await calendar.appointments.overlaps("2026-03-02T10:50", 30)).toEqual([]);
    expect(await calendar.appointments.overlaps("2026-03-02T10:00", 50, first.id)).toEqual([]);
    await calendar.appointments.setStatus(first.id, "done");
    expect((await practice.clients.client(jana.id))!.last_contact).toBe("2026-03-02");
    expect((await practice.clients.client(peter.id))!.last_contact).toBe("2026-03-02");
    await expect(calendar.appointments.delete(first.id)).rejects.toThrow("Termín, ktorý prebehol, sa nemaže – je súčasťou dokumentácie.");
    expect((await calendar.appointments.ofClient(peter.id)).map((row) => row.id)).toEqual([first.id]);
    expect(await journalActions(practice)).toEqual(expect.arrayContaining(["appointment.create 2026-03-02T10:00", "appointment.done 2026-03-02T10:00"]));
  });

  it("records a freed slot when a planned future appointment is cancelled", async () => {
    const { calendar, jana } = await open();
    const online = await calendar.appointments.create({ client_id: jana.id, start: "2026-03-05T10:00", minutes: 50, kind: "online" });
    const past = await calendar.appointments.create({ client_id: jana.id, start: "2026-02-20T10:00", minutes: 50 });
    await calendar.appointments.setStatus(online.id, "cancelled");
    await calendar.appointments.setStatus(past.id, "cancelled");
    expect((await calendar.waitlist.freedSlots()).map((slot) => [slot.start, slot.place])).toEqual([["2026-03-05T10:00", "online"]]);
  });

  it("creates a series around Easter and splits it on the third of ten", async () => {
    const { practice, calendar, jana } = await open();
    const created = await calendar.series.create({ client_id: jana.id, start: "2026-03-02T10:00", minutes: 50, memo: "prvé" }, { freq: "weekly", count: 10 });
    expect(created.series.count).toBe(11);
    expect(created.appointments.map((row) => row.memo)).toEqual(["prvé", ...Array(9).fill("")]);
    expect(created.plan.slots.find((slot) => !slot.kept)!.reason).toBe("Veľkonočný pondelok");

    const third = created.appointments[2]!;
    await calendar.appointments.setStatus(created.appointments[4]!.id, "done");
    await calendar.update(third.id, { client_id: jana.id, start: "2026-03-17T15:00", minutes: 60 }, "following");
    const old = (await calendar.appointments.series(created.series.id))!;
    expect(old.count).toBe(2);
    const moved = (await calendar.appointments.appointment(third.id))!;
    const fresh = (await calendar.appointments.series(moved.series_id!))!;
    expect(fresh).toMatchObject({ count: 9, first: "2026-03-17T15:00", minutes: 60 });
    const members = await calendar.appointments.seriesAppointments(fresh.id);
    expect(members).toHaveLength(8);
    const slots = ruleSlots(fresh.first, fresh.freq, fresh.count);
    for (const member of members) expect(slots).toContain(member.series_at);
    const done = members.find((row) => row.status === "done")!;
    expect(done.start).toBe("2026-03-30T10:00");
    expect(done.series_at).toBe("2026-03-31T15:00");
    expect(members.filter((row) => row.status === "planned").every((row) => row.start === row.series_at && row.minutes === 60)).toBe(true);
    expect(await calendar.appointments.seriesAppointments(created.series.id)).toHaveLength(2);
    expect(await journalActions(practice)).toContain("appointment.update 2026-03-17T15:00 · aj nasledujúce");
  });

  it("cancels and deletes the following appointments, and drops an emptied series never sent", async () => {
    const { practice, calendar, jana } = await open();
    const { series, appointments } = await calendar.series.create({ client_id: jana.id, start: "2026-05-04T10:00", minutes: 50 }, { freq: "weekly", count: 4 });
    await calendar.appointments.setStatus(appointments[1]!.id, "cancelled", "following");
    expect((await calendar.appointments.seriesAppointments(series.id)).map((row) => row.status)).toEqual(["planned", "cancelled", "cancelled", "cancelled"]);
    expect(await journalActions(practice)).toContain("appointment.cancelled 2026-05-11T10:00 · 3 termínov série");
    await calendar.appointments.delete(appointments[0]!.id, "following");
    expect(await calendar.appointments.series(series.id)).toBeNull();
    expect(await calendar.appointments.between("2026-01-01T00:00", "2027-01-01T00:00")).toEqual([]);
  });

  it("keeps a series that was sent as an invitation, and refuses a series too short", async () => {
    const { calendar, jana } = await open();
    const { series, appointments } = await calendar.series.create({ client_id: jana.id, start: "2026-05-04T10:00", minutes: 50 }, { freq: "monthly", count: 2 });
    await calendar.appointments.bumpInvite({ series: series.id });
    for (const row of appointments) await calendar.appointments.delete(row.id);
    expect(await calendar.appointments.series(series.id)).not.toBeNull();
    await expect(calendar.series.create({ client_id: jana.id, start: "2026-05-04T10:00", minutes: 50 }, { freq: "weekly", count: 1 })).rejects.toThrow("Séria má aspoň 2 termíny.");
    await expect(calendar.series.create({ client_id: jana.id, start: "2026-05-04T10:00", minutes: 50 }, { freq: "daily" as "weekly", count: 3 })).rejects.toThrow("Vyberte, ako často sa termín opakuje.");
    await expect(calendar.series.create({ client_id: jana.id, start: "2026-05-04T10:00", minutes: 50 }, { freq: "weekly", until: "2026-05-04" })).rejects.toThrow("Posledný deň musí byť po prvom termíne.");
    await expect(calendar.series.create({ client_id: jana.id, start: "2026-12-23T10:00", minutes: 50 }, { freq: "weekly", until: "2026-12-29" })).rejects.toThrow("Séria by mala menej ako 2 termíny");
  });

  it("creates two series at once without mixing them", async () => {
    const { calendar, jana, peter } = await open();
    const [a, b] = await Promise.all([
      calendar.series.create({ client_id: jana.id, start: "2026-06-01T10:00", minutes: 50 }, { freq: "weekly", count: 5 }),
      calendar.series.create({ client_id: peter.id, start: "2026-06-01T12:00", minutes: 50 }, { freq: "biweekly", count: 5 }),
    ]);
    expect(await calendar.appointments.seriesAppointments(a.series.id)).toHaveLength(5);
    expect(await calendar.appointments.seriesAppointments(b.series.id)).toHaveLength(5);
  });

  it("moves a planned appointment snapped to 15 minutes, and nothing else", async () => {
    const { calendar, jana } = await open();
    const row = await calendar.appointments.create({ client_id: jana.id, start: "2026-03-02T10:00", minutes: 50 });
    expect((await calendar.weekTools.move(row.id, "2026-03-03T11:08")).start).toBe("2026-03-03T11:15");
    await calendar.appointments.setStatus(row.id, "no_show");
    await expect(calendar.weekTools.move(row.id, "2026-03-04T11:00")).rejects.toThrow("Presunúť sa dá len naplánovaný termín.");
    await expect(calendar.weekTools.move("nie-je", "2026-03-04T11:00")).rejects.toThrow("Termín už neexistuje.");
  });

  it("copies a week onto Easter and says why it skipped", async () => {
    const { practice, calendar, jana, peter } = await open();
    await calendar.appointments.create({ client_id: jana.id, start: "2026-03-30T10:00", minutes: 50 });
    await calendar.appointments.create({ client_id: peter.id, start: "2026-03-31T10:00", minutes: 50 });
    await calendar.appointments.create({ client_id: jana.id, start: "2026-04-01T10:00", minutes: 50 });
    await calendar.appointments.create({ client_id: peter.id, start: "2026-04-08T10:30", minutes: 50 });
    await calendar.blocks.create({ kind: "education", start: "2026-04-07T09:00", stop: "2026-04-07T12:00" });
    const copied = await calendar.weekTools.copyWeek("2026-03-30");
    expect(copied.created.map((row) => row.start)).toEqual([]);
    expect(copied.skipped.map((skip) => [skip.start, skip.reason])).toEqual([
      ["2026-04-06T10:00", "Veľkonočný pondelok"],
      ["2026-04-07T10:00", "blokovaný čas"],
      ["2026-04-08T10:00", "už je tam termín"],
    ]);
    const two = await calendar.weekTools.copyWeek("2026-03-30", 2);
    expect(two.created.map((row) => row.start)).toEqual(["2026-04-13T10:00", "2026-04-14T10:00", "2026-04-15T10:00"]);
    expect(await journalActions(practice)).toContain("calendar.copy-week 2026-03-30 → +1 týž. · 0 termínov, vynechané 3");
  });
});
