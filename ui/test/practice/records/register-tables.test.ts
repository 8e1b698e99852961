// The register's transcription table, its periods, the management summary
// file and the printed pages, without the core.
import { describe, expect, it } from "vitest";
import { csvTable } from "../../../src/practice/exports/csv";
import { escapeHtml } from "../../../src/practice/exports/print-page";
import { periodFilePart, periodLabel, periodOf } from "../../../src/practice/register/register-period";
import { transcriptionPage } from "../../../src/practice/register/register-print";
import type { RegisterRecord } from "../../../src/practice/register/register-record";
import { mergeSummaries, readSummaryFile, summaryFileText, summaryTabs, type PeriodSummary } from "../../../src/practice/register/summary-file";
import { TRANSCRIPTION_HEADER, transcriptionCopy, transcriptionTable } from "../../../src/practice/register/transcription";

let serial = 0;
const record = (fields: Partial<RegisterRecord>): RegisterRecord => ({
  id: `R${++serial}`,
  date: "2026-03-02",
  employee: "Mgr. Eva Horná",
  client_id: "jana",
  activity: "diagnostics",
  subkind: "",
  minutes: 50,
  form: "individual",
  group_ids: "[]",
  participants: 0,
  kindergarten: 0,
  co_worker: "",
  reason: "SZP",
  level: 3,
  appointment_id: null,
  note_id: null,
  transcribed_at: null,
  created_at: `2026-03-02T08:0${serial % 10}`,
  updated_at: "2026-03-02T08:00",
  ...fields,
});

const NAMES: Record<string, string> = { jana: "Jana Nová", peter: "Peter Malý", eva: "Eva <b>Zlá</b>" };
const nameOf = (id: string) => NAMES[id] ?? "";

describe("transcription table", () => {
  it("fills the cells as the state register wants them", () => {
    const table = transcriptionTable(
      [
        record({ date: "2026-03-03", activity: "prevention", client_id: null, participants: 12, minutes: 50, form: "group", kindergarten: 1, reason: "", level: null }),
        record({ date: "2026-03-02", activity: "report", minutes: 0, co_worker: "Bc. Ivo", reason: "" }),
        record({ date: "2026-03-02", activity: "counselling", subkind: "psychologické", form: "group", group_ids: '["peter"]', level: 4 }),
      ],
      nameOf,
    );
    expect(table.lines.map((line) => line.cells)).toEqual([
      ["2. 3. 2026", "Mgr. Eva Horná", "Jana Nová", "Správa z diagnostického vyšetrenia", "–", "individuálna", "–", "Bc. Ivo", "–", "3. stupeň"],
      ["2. 3. 2026", "Mgr. Eva Horná", "Jana Nová", "Poradenstvo – psychologické", "50", "skupinová", "Peter Malý", "–", "SZP", "4. stupeň"],
      ["3. 3. 2026", "Mgr. Eva Horná", "12 účastníkov", "Skupinová činnosť zameraná na prevenciu", "50", "skupinová · 2 stretn.", "–", "–", "–", "–"],
    ]);
    // The employee is the same everywhere: named once above the table, not in a column.
    expect(table.shown).toEqual([0, 2, 3, 4, 5, 6, 7, 8, 9]);
    expect(table.constants).toEqual([{ column: "Zamestnanec", value: "Mgr. Eva Horná" }]);
  });

  it.each([
    ["one employee, everything else empty", [record({ reason: "" , level: null})], [0, 2, 3, 4, 5], ["Zamestnanec"]],
    ["two employees", [record({}), record({ employee: "Bc. Ivo" })], [0, 1, 2, 3, 4, 5], ["Dôvod", "Podporná úroveň"]],
    ["an empty table", [], [0, 2, 3, 4, 5], []],
  ] as const)("shows an optional column only where lines differ: %s", (_name, records, shown, constants) => {
    const table = transcriptionTable(records, nameOf);
    expect(table.shown).toEqual(shown);
    expect(table.constants.map((constant) => constant.column)).toEqual(constants);
  });

  it("copies every column with tabs and line feeds, a typed line break never splitting a line", () => {
    const table = transcriptionTable([record({ reason: "dlhý\ndôvod\tďalej" })], nameOf);
    expect(transcriptionCopy(table.lines, true)).toBe(
      `${TRANSCRIPTION_HEADER.join("\t")}\n2. 3. 2026\tMgr. Eva Horná\tJana Nová\tDiagnostika\t50\tindividuálna\t–\t–\tdlhý dôvod ďalej\t3. stupeň`,
    );
    expect(transcriptionCopy(table.lines, false).split("\n")).toHaveLength(1);
  });

  it("prints the shown columns with every value escaped", () => {
    const table = transcriptionTable([record({ client_id: "eva", reason: "<script>x</script>" }), record({ employee: "A & B" })], nameOf);
    const page = transcriptionPage(table, "marec 2026", "2026-12-13");
    expect(page).toContain("<td>Eva &lt;b&gt;Zlá&lt;/b&gt;</td>");
    expect(page).toContain("&lt;script&gt;x&lt;/script&gt;");
    expect(page).toContain("<td>A &amp; B</td>");
    expect(page).not.toContain("<script>");
    expect(page).toContain("Vytlačené 13. 12. 2026 z aplikácie Talvoris. Dôverné – obsahuje údaje o zdraví (zák. 242/2025 Z. z.).");
    expect(escapeHtml(`"'`)).toBe("&quot;&#39;");
  });

  it("makes a CSV a spreadsheet opens, a formula-like name defused", () => {
    const table = transcriptionTable([record({ employee: "=HYPERLINK()" })], nameOf);
    const csv = csvTable(TRANSCRIPTION_HEADER, table.lines.map((line) => line.cells));
    expect(csv.split("\r\n")[1]).toBe("2. 3. 2026;'=HYPERLINK();Jana Nová;Diagnostika;50;individuálna;–;–;SZP;3. stupeň");
  });
});

describe("register periods", () => {
  it.each([
    ["day", "2026-03-04", "2026-03-04", "2026-03-04", "4. 3. 2026", "2026-03-04"],
    ["week", "2026-03-04", "2026-03-02", "2026-03-08", "2. 3. 2026 – 8. 3. 2026", "2026-03-02-2026-03-08"],
    ["month", "2024-02-10", "2024-02-01", "2024-02-29", "február 2024", "2024-02"],
    ["schoolYear", "2026-08-31", "2025-09-01", "2026-08-31", "2025/2026", "2025-2026"],
    ["schoolYear", "2026-09-01", "2026-09-01", "2027-08-31", "2026/2027", "2026-2027"],
  ] as const)("a %s around %s runs %s – %s", (kind, date, from, to, label, file) => {
    const period = periodOf(kind, date);
    expect(period).toEqual({ from, to });
    expect([periodLabel(period), periodFilePart(period)]).toEqual([label, file]);
  });
});

const summary = (employee: string, count: number, from = "2026-03-01", to = "2026-03-31"): PeriodSummary => ({
  employee,
  from,
  to,
  children: 2,
  codes: { diagnostics: { count, minutes: count * 50, individual: count, group: 0, meetings: 0 }, prevention: { count: 1, minutes: 50, individual: 0, group: 1, meetings: 2 } },
});

describe("management summary file", () => {
  it("is written as indented JSON and read back", () => {
    const text = summaryFileText("CPP Hron", [summary("Eva", 2)]);
    expect(text.endsWith("}\n")).toBe(true);
    expect(text.split("\n")[1]).toBe('  "format": "talvoris-vykony-suhrn",');
    expect(readSummaryFile(text)).toEqual({ centre: "CPP Hron", summaries: [summary("Eva", 2)] });
  });

  it("cleans numbers, drops unknown codes and names an empty employee", () => {
    const text = JSON.stringify({
      format: "talvoris-vykony-suhrn",
      version: 1,
      centre: "C",
      summaries: [{ employee: "  ", from: "2026-03-01", to: "2026-03-31", children: -3, codes: { therapy: { count: 2.7, minutes: "90", individual: -1, group: 1e400, meetings: null }, hacking: { count: 9 } } }],
    });
    expect(readSummaryFile(text).summaries).toEqual([
      { employee: "Bez mena", from: "2026-03-01", to: "2026-03-31", children: 0, codes: { therapy: { count: 2, minutes: 0, individual: 0, group: 0, meetings: 0 } } },
    ]);
  });

  it.each([
    ["not JSON", "{"],
    ["another format", JSON.stringify({ format: "talvoris-subor", version: 1, summaries: [] })],
    ["a newer version", JSON.stringify({ format: "talvoris-vykony-suhrn", version: 2, summaries: [] })],
    ["no list", JSON.stringify({ format: "talvoris-vykony-suhrn", version: 1, summaries: {} })],
    ["a summary that is not an object", JSON.stringify({ format: "talvoris-vykony-suhrn", version: 1, summaries: [1] })],
    ["a date that does not exist", JSON.stringify({ format: "talvoris-vykony-suhrn", version: 1, summaries: [{ ...summary("Eva", 1), to: "2026-02-30" }] })],
    ["a period backwards", JSON.stringify({ format: "talvoris-vykony-suhrn", version: 1, summaries: [{ ...summary("Eva", 1), from: "2026-04-01" }] })],
    ["an employee that is not a text", JSON.stringify({ format: "talvoris-vykony-suhrn", version: 1, summaries: [{ ...summary("Eva", 1), employee: 7 }] })],
    ["a centre that is not a text", JSON.stringify({ format: "talvoris-vykony-suhrn", version: 1, centre: ["x"], summaries: [] })],
    ["codes that are not an object", JSON.stringify({ format: "talvoris-vykony-suhrn", version: 1, summaries: [{ ...summary("Eva", 1), codes: [] }] })],
    ["a code's sums that are not an object", JSON.stringify({ format: "talvoris-vykony-suhrn", version: 1, summaries: [{ ...summary("Eva", 1), codes: { therapy: 3 } }] })],
  ])("refuses %s as a whole", (_name, text) => {
    expect(() => readSummaryFile(text)).toThrow("Súbor nie je súhrn výkonov z aplikácie Talvoris.");
  });

  it("merges by employee and period, a later summary replacing an earlier one", () => {
    const merged = mergeSummaries([summary("Eva", 1), summary("Adam", 1)], [summary("Eva", 5), summary("Eva", 3, "2026-04-01", "2026-04-30")]);
    expect(merged.map((entry) => [entry.employee, entry.from, entry.codes["diagnostics"]?.count])).toEqual([
      ["Adam", "2026-03-01", 1],
      ["Eva", "2026-03-01", 5],
      ["Eva", "2026-04-01", 3],
    ]);
  });

  it("tabulates one line per employee and code, then the totals", () => {
    expect(summaryTabs([summary("Adam", 1), summary("Eva", 2)]).split("\n")).toEqual([
      "Zamestnanec\tDruh výkonu\tPočet výkonov\tMinúty priamej práce\tIndividuálne\tSkupinové\tStretnutia",
      "Adam\tDiagnostika\t1\t50\t1\t0\t0",
      "Adam\tSkupinová činnosť zameraná na prevenciu\t1\t50\t0\t1\t2",
      "Eva\tDiagnostika\t2\t100\t2\t0\t0",
      "Eva\tSkupinová činnosť zameraná na prevenciu\t1\t50\t0\t1\t2",
      "Spolu\tDiagnostika\t3\t150\t3\t0\t0",
      "Spolu\tSkupinová činnosť zameraná na prevenciu\t2\t100\t0\t2\t4",
    ]);
  });
});
