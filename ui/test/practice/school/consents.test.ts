// School consents: the adult rule, normalising what is stored, and the journal.
import { describe, expect, it } from "vitest";
import { hostMissing } from "../../host";
import { consentLine, normaliseConsents, offeredConsents, reportConsentProblem } from "../../../src/practice/school/consents";
import { pupil, schoolPractices } from "./school-host";

describe("school consents", () => {
  it.each([
    ["2008-09-03", ["inform", "copies", "report"]],
    ["2008-09-04", ["copies", "report", "team"]],
    [null, ["copies", "report", "team"]],
  ])("a pupil born %s on 3 September 2026 is offered %j", (birth, offered) => {
    expect(offeredConsents(birth, "2026-09-03").map((spec) => spec.id)).toEqual(offered);
  });

  it("keeps known consents with a yes or no, cuts a long recipient and drops the rest", () => {
    const long = "x".repeat(250);
    expect(
      normaliseConsents({
        report: { value: "yes", on: "2026-09-01", by: "pupil", to: ` ${long}` },
        copies: { value: "no", on: "včera", by: "mama", to: "nie sem" },
        team: { value: "možno" },
        unknown: { value: "yes" },
      }),
    ).toEqual({
      report: { value: "yes", on: "2026-09-01", by: "pupil", to: "x".repeat(200) },
      copies: { value: "no", on: null, by: "guardian", to: "" },
    });
    expect(normaliseConsents("[1]")).toEqual({});
    expect(normaliseConsents("{nie json")).toEqual({});
    expect(consentLine("report", { value: "yes", on: "2026-09-01", by: "guardian", to: "CPP Nitra" })).toBe(
      "zaslanie správy: áno (1. 9. 2026, zákonný zástupca, CPP Nitra)",
    );
    expect(consentLine("team", undefined)).toBe("konzultácia v ŠPT: nezapísané");
  });

  it.each([
    [{}, false, false, "Súhlas so zaslaním správy nie je v karte zapísaný."],
    [{ report: { value: "no", on: "2026-09-01", by: "guardian", to: "" } }, false, false, "Súhlas so zaslaním správy bol odmietnutý (1. 9. 2026)."],
    [{ report: { value: "yes", on: null, by: "pupil", to: "" } }, true, false, "Plnoletý žiak: súhlas s informovaním iných nie je zapísaný a správa nejde na jeho e-mail."],
    [{ report: { value: "yes", on: null, by: "pupil", to: "" }, inform: { value: "no", on: null, by: "pupil", to: "" } }, true, false, "Plnoletý žiak nesúhlasil s informovaním iných – správa nejde jemu."],
    [{ report: { value: "yes", on: null, by: "pupil", to: "" } }, true, true, null],
  ] as const)("a report with consents %j (adult %s, own e-mail %s) gives %j", (consents, adult, own, problem) => {
    expect(reportConsentProblem(normaliseConsents(consents), adult, own)).toBe(problem);
  });
});

describe.skipIf(hostMissing)("saving school consents", () => {
  const start = schoolPractices();

  it("stores them normalised, sets the informed consent and journals the change", async () => {
    const { practice, records, basic } = await start();
    const jana = await pupil(practice, "Jana", "Nová", basic, "8.A", "2010-05-01");
    await expect(records.saveSchoolConsents(jana.id, {}, "2026-09-04")).rejects.toThrow("Dátum informovaného súhlasu nie je platný.");
    await records.saveSchoolConsents(jana.id, { report: { value: "yes", on: "2026-09-01", by: "guardian", to: "CPP" }, team: { value: "no" } }, "2026-09-02");
    const [row] = await practice.db.all<{ school_consents: string; informed_on: string; informed_how: string }>(
      "SELECT school_consents, informed_on, informed_how FROM clients WHERE id = ?",
      [jana.id],
    );
    expect(JSON.parse(row!.school_consents)).toEqual({
      report: { value: "yes", on: "2026-09-01", by: "guardian", to: "CPP" },
      team: { value: "no", on: null, by: "guardian", to: "" },
    });
    expect([row!.informed_on, row!.informed_how]).toEqual(["2026-09-02", "onsite"]);
    await records.saveSchoolConsents(jana.id, { nothing: true }, null);
    const entries = await practice.db.all<{ detail: string }>("SELECT detail FROM journal WHERE action = 'client.consents' ORDER BY id");
    expect(entries.map((entry) => entry.detail)).toEqual(["informovaný súhlas 2. 9. 2026 · zaslanie správy áno, konzultácia v ŠPT nie", "žiadne ďalšie súhlasy"]);
    expect(await practice.db.all("SELECT school_consents FROM clients WHERE id = ?", [jana.id])).toEqual([{ school_consents: "" }]);
  });
});
