// Workbooks read back by openpyxl: the same cells, the bold first row, numbers
// as numbers, sheet names as Excel accepts them.
import { execFile } from "node:child_process";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { statementXlsx, type WorkStatement } from "../../../src/practice/calendar/work-statement";
import { columnName, sheetNames, xlsx, type XlsxSheet } from "../../../src/practice/exports/xlsx/xlsx";

interface ReadCell {
  value: string | number;
  type: string;
  bold: boolean;
}
interface ReadBook {
  sheets: { name: string; cells: Record<string, ReadCell> }[];
  times: string[];
}

let folder = "";
beforeAll(async () => (folder = await mkdtemp(path.join(tmpdir(), "talvoris-xlsx-"))));
afterAll(() => rm(folder, { recursive: true, force: true }));

async function readBack(sheets: readonly XlsxSheet[] | Uint8Array): Promise<ReadBook> {
  const file = path.join(folder, `${crypto.randomUUID()}.xlsx`);
  await writeFile(file, sheets instanceof Uint8Array ? sheets : xlsx(sheets, new Date(2026, 11, 13, 9, 30, 14)));
  const script = path.join(import.meta.dirname, "read_xlsx.py");
  const { stdout } = await promisify(execFile)("/usr/bin/python3", [script, file]);
  return JSON.parse(stdout) as ReadBook;
}

describe("XLSX", () => {
  it("reads back with the same cells, a bold header and number cells", async () => {
    const book = await readBack([
      {
        name: "Výkaz",
        rows: [
          ["Klient", "Sedenia", "Hodiny"],
          ["Ďurčanský, ľúbostný", 3, 2.5],
          ["  medzery  ", null, ""],
          ["<b>&\"'", Number.NaN, -0.125],
        ],
      },
    ]);
    expect(book.sheets).toEqual([
      {
        name: "Výkaz",
        cells: {
          A1: { value: "Klient", type: "s", bold: true },
          B1: { value: "Sedenia", type: "s", bold: true },
          C1: { value: "Hodiny", type: "s", bold: true },
          A2: { value: "Ďurčanský, ľúbostný", type: "s", bold: false },
          B2: { value: 3, type: "n", bold: false },
          C2: { value: 2.5, type: "n", bold: false },
          A3: { value: "  medzery  ", type: "s", bold: false },
          A4: { value: "<b>&\"'", type: "s", bold: false },
          B4: { value: "NaN", type: "s", bold: false },
          C4: { value: -0.125, type: "n", bold: false },
        },
      },
    ]);
    // The ZIP keeps local time with two-second steps.
    expect(book.times).toEqual(["2026-12-13T09:30:14"]);
  });

  it("drops the characters XML 1.0 forbids and keeps tab and line breaks", async () => {
    const book = await readBack([{ name: "A", rows: [["x\u0000y\u0007z\u000b\ufffe\ud800!"], ["riadok\nďalší\tstĺpec 𝄞"]] }]);
    expect(Object.values(book.sheets[0]!.cells).map((cell) => cell.value)).toEqual(["xyz!", "riadok\nďalší\tstĺpec 𝄞"]);
  });

  it("names sheets as Excel accepts them: 31 characters, no forbidden signs, unique", async () => {
    const forty = "Prehľad sedení podľa klientov a mesiacov";
    expect(forty).toHaveLength(40);
    const names = [forty, "Výkaz", "výkaz", "VÝKAZ", "a:b\\c/d?e*f[g]", "  ", forty];
    const book = await readBack(names.map((name) => ({ name, rows: [["x"]] })));
    expect(book.sheets.map((sheet) => sheet.name)).toEqual([
      "Prehľad sedení podľa klientov a",
      "Výkaz",
      "výkaz 2",
      "VÝKAZ 3",
      "abcdefg",
      "Hárok",
      "Prehľad sedení podľa kliento 2",
    ]);
  });

  it("gives the work statement one sheet per table", async () => {
    const statement: WorkStatement = {
      from: "2026-03-01",
      to: "2026-03-31",
      sessions: 3,
      minutes: 190,
      noShows: 0,
      cancelled: 0,
      fileName: "pracovny-vykaz-2026-03-01-2026-03-31",
      tables: [
        { name: "Súhrn", header: ["Pracovný výkaz", "2026-03-01 – 2026-03-31"], rows: [["Odpracovaný čas (hod.)", 3.17]] },
        { name: "Podľa klienta", header: ["Klient", "Sedenia"], rows: [["Nová Jana", 2]] },
      ],
    };
    const book = await readBack(statementXlsx(statement, new Date(2026, 2, 31, 18, 0, 0)));
    expect(book.sheets.map((sheet) => [sheet.name, Object.keys(sheet.cells)])).toEqual([
      ["Súhrn", ["A1", "B1", "A2", "B2"]],
      ["Podľa klienta", ["A1", "B1", "A2", "B2"]],
    ]);
    expect(book.sheets[0]!.cells["B2"]).toEqual({ value: 3.17, type: "n", bold: false });
    expect(book.sheets[1]!.cells["A1"]).toEqual({ value: "Klient", type: "s", bold: true });
    expect(book.times).toEqual(["2026-03-31T18:00:00"]);
  });

  it.each([
    [0, "A"],
    [25, "Z"],
    [26, "AA"],
    [51, "AZ"],
    [52, "BA"],
    [701, "ZZ"],
    [702, "AAA"],
  ])("column %i is %s", (index, name) => {
    expect(columnName(index)).toBe(name);
  });

  it("cuts a long name without splitting a character made of two code units", () => {
    expect(sheetNames(["𝄞".repeat(40)])).toEqual(["𝄞".repeat(31)]);
  });
});
