// The request book against the real core: numbers per school year that are
// never reused, the sealed detail, states, cancelling and the printed book.
import { describe, expect, it } from "vitest";
import { hostMissing } from "../../host";
import { schoolYearOf } from "../../../src/practice/school/school-year";
import { requestBookCsv } from "../../../src/practice/school/school-csv";
import { pupil, schoolPractices } from "./school-host";

const care = (received: string, requester = "Mgr. Horná") => ({
  received,
  requester,
  requester_kind: "teacher",
  detail: { goal: "Zhoršenie prospechu", procedure: "pozorovanie", other_care: "" },
});

describe.skipIf(hostMissing)("request book", () => {
  const start = schoolPractices();

  it("numbers per school year, keeps a cancelled number and never reuses it", async () => {
    const { records } = await start();
    const requests = records.requests;
    const august = await requests.saveRequest(care("2026-08-31"));
    const first = await requests.saveRequest(care("2026-09-01"));
    const second = await requests.saveRequest(care("2026-09-02"));
    await requests.cancelRequest(second, "  zapísané dvakrát ");
    const third = await requests.saveRequest(care("2026-09-03"));
    const numbers = (await requests.requestBook()).map((row) => [row.id, row.number]);
    expect(numbers).toEqual([
      [august, "25/26-001"],
      [first, "26/27-001"],
      [second, "26/27-002"],
      [third, "26/27-003"],
    ]);
    expect(await requests.requestDetail(second)).toEqual({
      goal: "Zhoršenie prospechu",
      procedure: "pozorovanie",
      other_care: "",
      cancelled: "2026-09-03 – zapísané dvakrát",
    });
    await expect(requests.cancelRequest(second, "znova")).rejects.toThrow("Žiadosť je už stornovaná.");
    await expect(requests.cancelRequest(first, " ")).rejects.toThrow("Napíšte dôvod storna (napr. zapísané omylom, zapísané dvakrát).");
    expect((await requests.cancelledRequests()).map((row) => row.number)).toEqual(["26/27-002"]);
    // Editing keeps the number and the cancellation.
    await requests.saveRequest({ ...care("2026-09-02", "Eva Malá"), id: second });
    expect((await requests.requestDetail(second)).cancelled).toBe("2026-09-03 – zapísané dvakrát");
    await expect(requests.saveRequest({ ...care("2026-08-30"), id: first })).rejects.toThrow(
      "Dátum prijatia musí ostať v školskom roku čísla žiadosti (26/27-001). Ak žiadosť patrí do iného roka, stornujte ju a zapíšte novú.",
    );
  });

  it.each([
    [{ received: "2026-09-04" }, "Dátum prijatia žiadosti nie je platný."],
    [{ received: "2026-02-30" }, "Dátum prijatia žiadosti nie je platný."],
    [{ requester: "  " }, "Vyplňte žiadateľa (napr. meno triednej učiteľky alebo zákonného zástupcu)."],
    [{ requester_kind: "boss" }, "Vyberte, kto žiada."],
    [{ kind: "prevention", detail: { goal: " ", procedure: "", other_care: "" } }, "Vyplňte tému a cieľ preventívnej aktivity."],
    [{ detail: { goal: "", procedure: "", other_care: "" } }, "Vyplňte požadovaný cieľ odbornej starostlivosti."],
    [{ school_id: "nie-je" }, "Škola neexistuje."],
  ])("refuses %j", async (change, message) => {
    const { records } = await start();
    await expect(records.requests.saveRequest({ ...care("2026-09-01"), ...change })).rejects.toThrow(message);
    expect(await records.requests.requestBook()).toEqual([]);
  });

  it("moves from new through intake to care and closed, and prints the year's book", async () => {
    const { practice, records, basic } = await start();
    await practice.saveSettings({ first_name: "Eva", last_name: "Horná", title_before: "Mgr." });
    const jana = await pupil(practice, "Jana", "Nová", basic, "8.A");
    const requests = records.requests;
    const id = await requests.saveRequest({ ...care("2026-09-01"), school_id: basic });
    const cancelled = await requests.saveRequest({ ...care("2026-09-02", "Otec"), requester_kind: "parent" });
    await requests.cancelRequest(cancelled, "omylom");
    expect((await requests.request(id))?.state).toBe("new");
    await practice.db.run(
      "INSERT INTO appointments (id, client_id, start, minutes, kind, status, created_at) VALUES ('A1', ?, '2026-09-02T10:00', 45, 'intake', 'planned', '2026-09-01T08:00')",
      [jana.id],
    );
    await expect(requests.linkRequestIntake(id, { appointmentId: "nie" })).rejects.toThrow("Termín neexistuje.");
    await requests.linkRequestIntake(id, { appointmentId: "A1" });
    expect(await requests.request(id)).toMatchObject({ state: "intake", client_id: jana.id });
    await practice.db.run("UPDATE appointments SET status = 'done' WHERE id = 'A1'");
    expect((await requests.request(id))?.state).toBe("care");
    await expect(requests.closeRequest(id, "2026-09-04")).rejects.toThrow("Dátum ukončenia nie je platný.");
    await requests.closeRequest(id, "2026-09-03");
    expect((await requests.request(id))?.state).toBe("closed");

    const year = schoolYearOf("2026-09-03");
    const book = await records.printableBook(year, null);
    expect(book.title).toBe("Evidenčná kniha žiadateľov o odbornú starostlivosť");
    expect(book.line).toBe("Školský rok 2026/2027 · všetky školy");
    expect(book.author).toBe("Mgr. Eva Horná");
    expect(book.rows).toEqual([
      {
        number: "26/27-001",
        received: "1. 9. 2026",
        requester: "Mgr. Horná",
        requesterLines: ["pedagogický alebo odborný zamestnanec školy", "žiak Jana Nová, 8.A"],
        goal: "Zhoršenie prospechu",
        cancelled: null,
        procedure: "pozorovanie",
        closed: "3. 9. 2026",
      },
      expect.objectContaining({ number: "26/27-002", cancelled: "STORNO 3. 9. 2026: omylom", closed: "" }),
    ]);
    expect(book.footer).toBe(
      "Počet zápisov: 2, z toho stornovaných 1. Vytlačené 3. 9. 2026. Obsahuje osobné údaje – uchovávajte podľa pravidiel školy.",
    );
    const csv = requestBookCsv(await records.bookEntries(year, null), new Map([[basic, "ZŠ Hlavná"]]), "school");
    expect(csv.split("\r\n")[1]).toBe(
      "26/27-001;2026-09-01;ZŠ Hlavná;Mgr. Horná;pedagogický alebo odborný zamestnanec školy;žiak Jana Nová, 8.A;Zhoršenie prospechu;pozorovanie;;2026-09-03;odborná starostlivosť;;",
    );
  });

  it("calls a care request overdue in the centre after 30 whole days as new", async () => {
    const { records, clock } = await start("cpp");
    await records.requests.saveRequest({ ...care("2026-09-01"), requester_kind: "pupil" });
    clock.set(new Date(2026, 9, 1, 9, 0));
    expect(await records.requests.overdueRequests()).toEqual([]);
    clock.set(new Date(2026, 9, 2, 9, 0));
    expect((await records.requests.overdueRequests()).map((row) => row.number)).toEqual(["26/27-001"]);
  });
});
