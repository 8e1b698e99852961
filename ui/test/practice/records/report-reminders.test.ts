// The reporting reminders by mode, day and feature switch.
import { describe, expect, it } from "vitest";
import type { Mode } from "../../../src/practice/professions";
import { reportReminders } from "../../../src/practice/records/report-reminders";
import type { FeatureId } from "../../../src/practice/settings/features";

// The shared specialist's report is off unless a case switches it on, as in a new practice.
const texts = async (today: string, mode: Mode, options: { ico?: string; off?: FeatureId[]; shared?: boolean; untranscribed?: number } = {}) =>
  (
    await reportReminders({
      today,
      mode,
      ico: options.ico ?? "",
      featureOn: (id) => (id === "reports.shared" ? options.shared === true : !(options.off ?? []).includes(id)),
      untranscribed: async () => options.untranscribed ?? 0,
    })
  ).map((reminder) => reminder.text);

describe("reporting reminders", () => {
  it.each([
    ["2026-03-27", "cpp", {}, []],
    ["2026-03-28", "cpp", { untranscribed: 3 }, ["Neprepísané výkony do EvuPP za marec: 3 – 31. 3. 2026 (o 3 dni)."]],
    ["2026-03-31", "cpp", { untranscribed: 1 }, ["Neprepísané výkony do EvuPP za marec: 1 – 31. 3. 2026 (termín je dnes)."]],
    ["2026-04-10", "cpp", { untranscribed: 2 }, ["Neprepísané výkony do EvuPP za marec: 2 – 31. 3. 2026 (termín bol 10 dní dozadu)."]],
    ["2026-04-11", "cpp", { untranscribed: 2 }, []],
    ["2026-04-02", "cpp", { untranscribed: 0 }, []],
    [
      "2026-09-01",
      "cpp",
      {},
      [
        "Štatistický výkaz 5-01 za školský rok – 15. 9. 2026 (o 14 dní).",
        "Skontrolujte nové usmernenie k EvuPP na nový školský rok – 30. 9. 2026 (o 29 dní).",
        "Údaje z EvuPP pre financovanie – 30. 9. 2026 (o 29 dní).",
      ],
    ],
    ["2026-10-06", "cpp", { off: ["reports.501"] }, ["Údaje z EvuPP pre financovanie – 30. 9. 2026 (termín bol 6 dní dozadu)."]],
    ["2026-09-22", "cpp", { off: ["reports.evupp-guideline", "reports.evupp-data"] }, ["Štatistický výkaz 5-01 za školský rok – 15. 9. 2026 (termín bol 7 dní dozadu)."]],
    ["2026-06-01", "school", {}, ["Záverečná správa za školský rok – 30. 6. 2026 (o 29 dní)."]],
    ["2026-09-29", "school", {}, ["Plán práce na nový školský rok – 30. 9. 2026 (o 1 deň)."]],
    ["2026-10-05", "school", { shared: true }, ["Mesačný výkaz spoločného odborníka za september – 31. 10. 2026 (o 26 dní)."]],
    [
      "2026-12-12",
      "cpp",
      { shared: true },
      ["Mesačný výkaz spoločného odborníka za november – 10. 12. 2026 (termín bol 2 dni dozadu).", "Mesačný výkaz spoločného odborníka za december – 10. 1. 2027 (o 29 dní)."],
    ],
    ["2026-11-01", "private", { ico: "12345678" }, ["Pripravte sa na príjem elektronických faktúr – 31. 12. 2026 (o 60 dní)."]],
    ["2026-11-01", "private", {}, []],
    ["2027-01-01", "private", { ico: "12345678" }, []],
  ] as const)("on %s in mode %s with %j", async (today, mode, options, expected) => {
    expect(await texts(today, mode, options as never)).toEqual(expected);
  });

  it("counts the untranscribed records of the month asked about", async () => {
    const asked: string[] = [];
    await reportReminders({
      today: "2026-03-05",
      mode: "cpp",
      ico: "",
      featureOn: () => true,
      untranscribed: async (from, to) => (asked.push(`${from}..${to}`), 1),
    });
    expect(asked).toEqual(["2026-02-01..2026-02-28"]);
  });
});
