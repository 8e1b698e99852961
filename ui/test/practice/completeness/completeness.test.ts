// The completeness overview of a private practice and of a school, on a
// small practice with one fault of each kind.
import { describe, expect, it } from "vitest";
import { findingWording } from "../../../src/practice/completeness/findings";
import { Practice } from "../../../src/practice/practice";
import { vocabularyOf } from "../../../src/practice/vocabulary";
import { hostMissing } from "../../host";
import { PASSWORD, practiceHosts, SettableClock } from "../practice-host";

describe("finding wording", () => {
  it.each([
    ["private", false, "client-data", "Chýbajúce údaje klienta", "povinné údaje dokumentácie (§ 14 ods. 4)"],
    ["cpp", false, "appointment-outcome", "Termíny bez výsledku", "minulý termín – doplňte, či prebehol, dieťa neprišlo alebo sa zrušil"],
    ["school", false, "note-missing", "Stretnutia bez záznamu", "stretnutie prebehlo, záznam k nemu chýba"],
    ["private", true, "note-incomplete", "Zápisy bez povinných častí", "v zápise chýba časť, ktorú máte v osnove ako povinnú"],
  ] as const)("%s (coaching %s) words %s", (mode, coaching, kind, label, hint) => {
    expect(findingWording(kind, mode, coaching, vocabularyOf(mode, coaching))).toEqual({ label, hint });
  });
});

describe.skipIf(hostMissing)("completeness", () => {
  const start = practiceHosts();

  it("lists each kind of gap of a private practice in order, with the sources of other parts", async () => {
    const { db, vault } = await start();
    const clock = new SettableClock(new Date(2026, 11, 13, 12, 0));
    const practice = await Practice.open(db, vault, clock);
    const jana = await practice.clients.create({ first_name: "Jana", last_name: "Nová", phone: "0905123456" });
    const insert = (id: string, start: string, status: string) =>
      db.run("INSERT INTO appointments (id, client_id, start, minutes, status, created_at) VALUES (?, ?, ?, 50, ?, '2026-12-01T08:00')", [
        id,
        jana.id,
        start,
        status,
      ]);
    await insert("A-past", "2026-12-13T11:00", "planned");
    await insert("A-running", "2026-12-13T11:30", "planned");
    await insert("A-done", "2026-12-10T10:00", "done");
    await insert("A-noted", "2026-12-11T10:00", "done");
    await practice.notes.save({ client_id: jana.id, kind: "note", date: "2026-12-11", text: "rozpísané", finished: false });
    const closed = await practice.notes.save({
      client_id: jana.id,
      kind: "note",
      date: "2026-12-09",
      text: " ",
      finished: true,
      close: { incomplete: "len telefonát" },
    });
    practice.completeness.sources.push(async () => [{ kind: "retention", clientId: null, date: "2026-01-01" }]);

    expect(await practice.completeness.findings()).toEqual([
      { kind: "appointment-outcome", clientId: jana.id, date: "2026-12-13", appointmentId: "A-past" },
      { kind: "note-missing", clientId: jana.id, date: "2026-12-10", appointmentId: "A-done" },
      { kind: "note-unfinished", clientId: jana.id, date: "2026-12-11", noteId: expect.any(String) },
      {
        kind: "note-incomplete",
        clientId: jana.id,
        date: "2026-12-09",
        noteId: closed,
        missing: ["obsah zápisu", "čas sedenia (v ten deň nie je termín – priraďte zápis k termínu)"],
        acknowledged: true,
      },
      {
        kind: "client-data",
        clientId: jana.id,
        date: "2026-12-11",
        missing: ["dátum narodenia", "adresa trvalého pobytu", "poučenie", "anamnéza"],
      },
      { kind: "retention", clientId: null, date: "2026-01-01" },
    ]);
  });

  it("checks closed clients too, and notes of an old key generation once it is restored", async () => {
    const { db, vault } = await start();
    const practice = await Practice.open(db, vault, new SettableClock(new Date(2026, 11, 13, 12, 0)));
    const eva = await practice.clients.create({ first_name: "Eva", last_name: "Stará", phone: "0905123456" });
    const note = await practice.notes.save({ client_id: eva.id, kind: "note", date: "2026-12-09", text: " ", finished: true, close: { incomplete: "len telefonát" } });
    await practice.clients.close(eva.id, "koniec spolupráce");
    const kinds = async () => (await practice.completeness.findings()).map((finding) => `${finding.kind}:${finding.clientId}`);
    expect(await kinds()).toEqual([`note-incomplete:${eva.id}`, `client-data:${eva.id}`]);

    await practice.startOver("celkom nové heslo 7", crypto.getRandomValues(new Uint8Array(16)));
    expect(await kinds()).toEqual([`client-data:${eva.id}`]);
    await practice.restoreOld(PASSWORD);
    expect((await practice.completeness.findings()).find((finding) => finding.kind === "note-incomplete")).toMatchObject({ noteId: note });
  });

  it("asks a school for consents and the admission record only once the care goes on", async () => {
    const { db, vault } = await start();
    const practice = await Practice.open(db, vault, new SettableClock(new Date(2026, 11, 13, 12, 0)));
    await practice.writeSettings({ mode: "school", profession: "školský psychológ" });
    const pupil = await practice.clients.create({ first_name: "Peter", last_name: "Malý", birth_date: "2015-03-01", guardian_name: "Eva Malá" });
    for (const [i, kind] of ["consultation", "parent", "consultation"].entries()) {
      await db.run(
        "INSERT INTO appointments (id, client_id, start, minutes, status, kind, created_at) VALUES (?, ?, ?, 45, 'done', ?, '2026-12-01T08:00')",
        [`A${i}`, pupil.id, `2026-12-0${i + 1}T10:00`, kind],
      );
    }
    const dataFinding = async () => (await practice.completeness.findings()).find((finding) => finding.kind === "client-data");
    expect((await dataFinding())?.missing).toEqual(["škola", "trieda"]);
    await db.run(
      "INSERT INTO appointments (id, client_id, start, minutes, status, kind, created_at) VALUES ('A9', ?, '2026-12-05T10:00', 45, 'done', 'consultation', '2026-12-01T08:00')",
      [pupil.id],
    );
    expect((await dataFinding())?.missing).toEqual(["škola", "trieda", "informovaný súhlas", "záznam o zaradení"]);
  });
});
