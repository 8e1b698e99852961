// The settings record through Practice, on a real practice database.
import { describe, expect, it } from "vitest";
import { UserError } from "../../../src/core/errors";
import { FieldError, READ_ONLY_MESSAGE } from "../../../src/practice/errors";
import { Practice } from "../../../src/practice/practice";
import type { SettingsChanges } from "../../../src/practice/settings/defaults";
import { hostMissing } from "../../host";
import { practiceHosts, SettableClock } from "../practice-host";

const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));

async function fieldError(promise: Promise<unknown>): Promise<FieldError> {
  const error = await promise.then(
    () => null,
    (failure: unknown) => failure,
  );
  expect(error).toBeInstanceOf(FieldError);
  return error as FieldError;
}

describe.skipIf(hostMissing)("settings", () => {
  const start = practiceHosts();
  const openPractice = async () => {
    const { db, vault } = await start();
    return Practice.open(db, vault, clock);
  };
  const stored = (practice: Practice) =>
    practice.db.all<{ key: string; value: string }>("SELECT key, value FROM settings WHERE key <> 'journal_chained' ORDER BY key");

  it("reads stored values by the type of their default and ignores keys it does not know", async () => {
    const practice = await openPractice();
    await practice.db.exec(`INSERT INTO settings (key, value) VALUES
      ('security_log', '0'), ('demo', '1'), ('updates_auto', 'true'), ('default_minutes', '45'),
      ('lock_minutes', 'desať'), ('first_name', 'Jana'), ('storage_keyring', '{"k":1}'), ('unknown', 'x')`);
    const settings = await practice.settings();
    expect(settings).toMatchObject({
      security_log: false,
      demo: true,
      updates_auto: false,
      default_minutes: 45,
      lock_minutes: 10,
      first_name: "Jana",
      profession: "psychológ",
      center_links: "{}",
    });
    expect(settings).not.toHaveProperty("storage_keyring");
    expect(settings).not.toHaveProperty("unknown");
  });

  it("writes booleans as 1 and 0, numbers as decimals, the IČO without spaces, and only listed keys", async () => {
    const practice = await openPractice();
    await practice.writeSettings({
      demo: true,
      security_log: false,
      default_price_cents: 6000,
      ico: " 1234 5678 ",
      last_name: undefined,
      ...({ unknown: "x" } as SettingsChanges),
    });
    await practice.writeSettings({ default_price_cents: 6500 });
    expect(await stored(practice)).toEqual([
      { key: "default_price_cents", value: "6500" },
      { key: "demo", value: "1" },
      { key: "ico", value: "12345678" },
      { key: "security_log", value: "0" },
    ]);
  });

  it("refuses each bad value with its message on that key, and saves nothing", async () => {
    const practice = await openPractice();
    const cases: [SettingsChanges, string][] = [
      [{ chamber_fee_due: "02-29" }, "Splatnosť zadajte ako deň a mesiac."],
      [{ chamber_fee_due: "1-31" }, "Splatnosť zadajte ako deň a mesiac."],
      [{ insurance_until: "2026-02-30" }, "Dátum nie je platný."],
      [{ dpa_school_on: "13.12.2026" }, "Dátum nie je platný."],
      [{ chamber_fee_cents: -1 }, "Suma nie je platná."],
      [{ chamber_fee_cents: 10.5 }, "Suma nie je platná."],
      [{ education_target_credits: 1000.5 }, "Cieľ kreditov zadajte od 0 do 1000."],
      [{ cancel_hours: 169 }, "Lehotu na zrušenie zadajte od 0 do 168 hodín."],
      [{ duties_remind_days: 0 }, "Pripomenutie nastavte od 1 až 365 dní vopred."],
      [{ coach_retention_years: 51 }, "Lehota uchovávania 0 až 50 rokov (0 = bez lehoty)."],
      [{ school_retention_years: 9 }, "Lehota uchovávania 10 až 50 rokov (podľa registratúrneho plánu)."],
      [{ disciplines: "teacher" }, "Vyberte aspoň jednu profesiu, ktorú v kartotéke robíte."],
      [{ ico: "1234567" }, "IČO má 8 číslic."],
      [{ lock_minutes: 0 }, "Zamknutie nastavte od 1 až 60 minút."],
    ];
    for (const [changes, message] of cases) {
      const error = await fieldError(practice.saveSettings({ first_name: "Jana", ...changes }));
      expect(error, JSON.stringify(changes)).toMatchObject({ field: Object.keys(changes)[0], message });
    }
    expect(await stored(practice)).toEqual([]);
  });

  it("saves good values, disciplines in the mode's order, and never the mode or an inspection", async () => {
    const practice = await openPractice();
    await practice.saveSettings({
      chamber_fee_due: "02-28",
      insurance_until: "",
      education_target_credits: 12.5,
      cancel_hours: 0,
      disciplines: "coach, logoped,psych,teacher",
      mode: "school",
      inspection: '{"by":"x"}',
    });
    const settings = await practice.settings();
    expect(settings).toMatchObject({ chamber_fee_due: "02-28", education_target_credits: 12.5, cancel_hours: 0 });
    expect(settings.disciplines).toBe("psych,logoped,coach");
    expect([settings.mode, settings.inspection]).toEqual(["", ""]);
    expect(practice.roles).toEqual(["psych", "logoped", "coach"]);
  });

  it("replaces a default note outline the new profession no longer offers, and keeps one that still fits", async () => {
    const practice = await openPractice();
    const cases: [SettingsChanges, string][] = [
      [{ profession: "kouč" }, "coach-session"],
      [{ disciplines: "psych,coach" }, "coach-session"],
      [{ profession: "psychológ", disciplines: "psych" }, "law"],
      [{ note_template: "kbt" }, "kbt"],
      [{ first_name: "Jana" }, "kbt"],
      [{ profession: "kouč", disciplines: "coach" }, "coach-session"],
    ];
    for (const [changes, outline] of cases) {
      await practice.saveSettings(changes);
      expect((await practice.settings()).note_template, JSON.stringify(changes)).toBe(outline);
    }
  });

  it("is read-only while an inspection runs, except for what the program records itself", async () => {
    const practice = await openPractice();
    await practice.db.run("INSERT INTO settings (key, value) VALUES ('inspection', ?)", [
      JSON.stringify({ since: "2026-12-13T09:00", by: "znalec", basis: "uznesenie", clientIds: ["C1"] }),
    ]);
    await practice.reload();
    expect(practice.inspection).toEqual({ since: "2026-12-13T09:00", by: "znalec", basis: "uznesenie", clientIds: ["C1"] });
    expect(() => practice.requireEditable()).toThrow(new FieldError("inspection", READ_ONLY_MESSAGE));
    const refused = await fieldError(practice.saveSettings({ last_backup: "2026-12-13T09:10", first_name: "Jana" }));
    expect(refused).toMatchObject({ field: "inspection", message: READ_ONLY_MESSAGE });
    await fieldError(practice.resetProgramSettings());

    await practice.saveSettings({ last_backup: "2026-12-13T09:10", password_later: 1 });
    expect(await practice.settings()).toMatchObject({ last_backup: "2026-12-13T09:10", password_later: 1 });
  });

  it("reads an inspection it cannot parse as one of everybody, with empty fields", async () => {
    const practice = await openPractice();
    await practice.db.run("INSERT INTO settings (key, value) VALUES ('inspection', '{nie je json')");
    await practice.reload();
    expect(practice.inspection).toEqual({ since: "", by: "", basis: "", clientIds: null });
    expect(() => practice.requireEditable()).toThrow(UserError);
  });

  it("resets the program settings with the lock at 55 minutes and notes it in the journal", async () => {
    const practice = await openPractice();
    await practice.writeSettings({ lock_minutes: 5, updates_auto: false, cal_view: "month", ui: "{}", first_name: "Jana" });
    clock.set(new Date(2026, 11, 13, 10, 5));
    await practice.resetProgramSettings();
    expect(await practice.settings()).toMatchObject({
      lock_minutes: 55,
      updates_auto: true,
      cal_view: "week",
      ui: "",
      first_name: "Jana",
    });
    expect(await practice.db.all("SELECT at, action, client_id, detail FROM journal")).toEqual([
      { at: "2026-12-13T10:05", action: "settings.reset", client_id: null, detail: "predvolené nastavenia programu" },
    ]);
  });

  it("works as a private practice until a mode is chosen, and tells the modes apart", async () => {
    const practice = await openPractice();
    expect([practice.mode, practice.school, practice.cpp, practice.coach]).toEqual(["private", false, false, false]);
    await practice.writeSettings({ mode: "cpp", profession: "logopéd" });
    expect([practice.mode, practice.school, practice.cpp, practice.roles]).toEqual(["cpp", true, true, ["logoped"]]);
    await practice.writeSettings({ mode: "private", profession: "kouč" });
    expect([practice.mode, practice.coach]).toEqual(["private", true]);
  });
});
