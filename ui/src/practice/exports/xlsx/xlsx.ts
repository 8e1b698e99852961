// Spreadsheets as the smallest workbook spreadsheet programs open: one sheet
// per table, inline strings, numbers as numbers, the first row bold. The ZIP
// is fflate's; every entry carries the given modification time.
import { zipSync, type Zippable } from "fflate";

export type XlsxCell = string | number | null | undefined;

export interface XlsxSheet {
  readonly name: string;
  readonly rows: readonly (readonly XlsxCell[])[];
}

const MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const RELATIONSHIPS = "http://schemas.openxmlformats.org/package/2006/relationships";
const OFFICE_RELATIONSHIPS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const CONTENT_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml";
const XML_HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';

/** Excel's limit on a sheet name. */
const NAME_LENGTH = 31;
const UNNAMED = "Hárok";

export function xlsx(sheets: readonly XlsxSheet[], modified: Date): Uint8Array {
  const names = sheetNames(sheets.map((sheet) => sheet.name));
  const count = sheets.length;
  const files: Record<string, string> = {
    "[Content_Types].xml": contentTypes(count),
    "_rels/.rels": relationships([["rId1", `${OFFICE_RELATIONSHIPS}/officeDocument`, "xl/workbook.xml"]]),
    "xl/workbook.xml":
      `${XML_HEAD}<workbook xmlns="${MAIN}" xmlns:r="${OFFICE_RELATIONSHIPS}"><sheets>` +
      names.map((name, index) => `<sheet name="${escapeXml(name)}" sheetId="${index + 1}" r:id="rId${index + 1}"/>`).join("") +
      "</sheets></workbook>",
    "xl/_rels/workbook.xml.rels": relationships([
      ...sheets.map((_, index): Relationship => [`rId${index + 1}`, `${OFFICE_RELATIONSHIPS}/worksheet`, `worksheets/sheet${index + 1}.xml`]),
      [`rId${count + 1}`, `${OFFICE_RELATIONSHIPS}/styles`, "styles.xml"],
    ]),
    "xl/styles.xml": STYLES,
  };
  sheets.forEach((sheet, index) => (files[`xl/worksheets/sheet${index + 1}.xml`] = worksheet(sheet.rows)));
  const encoder = new TextEncoder();
  const zippable: Zippable = {};
  for (const [name, text] of Object.entries(files)) zippable[name] = [encoder.encode(text), { mtime: modified }];
  return zipSync(zippable, { level: 6 });
}

/** Without the characters Excel refuses, trimmed, at most 31 long, unique regardless of case. */
export function sheetNames(wanted: readonly string[]): string[] {
  const taken = new Set<string>();
  return wanted.map((name) => {
    const base = Array.from(xmlText(name).replace(/[:\\/?*[\]]/g, "").trim()).slice(0, NAME_LENGTH).join("") || UNNAMED;
    let unique = base;
    for (let number = 2; taken.has(unique.toLowerCase()); number++) {
      unique = `${Array.from(base).slice(0, NAME_LENGTH - 3).join("")} ${number}`;
    }
    taken.add(unique.toLowerCase());
    return unique;
  });
}

/** "A", "B", … "Z", "AA", … for a zero-based column. */
export function columnName(index: number): string {
  let name = "";
  for (let rest = index + 1; rest > 0; rest = Math.floor((rest - 1) / 26)) name = String.fromCharCode(65 + ((rest - 1) % 26)) + name;
  return name;
}

function worksheet(rows: readonly (readonly XlsxCell[])[]): string {
  const lines = rows.map((row, rowIndex) => {
    const style = rowIndex === 0 ? ' s="1"' : "";
    const cells = row.map((value, column) => {
      if (value === null || value === undefined || value === "") return "";
      const at = `${columnName(column)}${rowIndex + 1}`;
      if (typeof value === "number" && Number.isFinite(value)) return `<c r="${at}"${style}><v>${value}</v></c>`;
      return `<c r="${at}"${style} t="inlineStr"><is><t xml:space="preserve">${escapeXml(String(value))}</t></is></c>`;
    });
    return `<row r="${rowIndex + 1}">${cells.join("")}</row>`;
  });
  return `${XML_HEAD}<worksheet xmlns="${MAIN}"><sheetData>${lines.join("")}</sheetData></worksheet>`;
}

type Relationship = readonly [id: string, type: string, target: string];

function relationships(entries: readonly Relationship[]): string {
  const items = entries.map(([id, type, target]) => `<Relationship Id="${id}" Type="${type}" Target="${target}"/>`);
  return `${XML_HEAD}<Relationships xmlns="${RELATIONSHIPS}">${items.join("")}</Relationships>`;
}

function contentTypes(sheetCount: number): string {
  const sheets = Array.from(
    { length: sheetCount },
    (_, index) => `<Override PartName="/xl/worksheets/sheet${index + 1}.xml" ContentType="${CONTENT_TYPE}.worksheet+xml"/>`,
  );
  return (
    `${XML_HEAD}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">` +
    `<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>` +
    `<Default Extension="xml" ContentType="application/xml"/>` +
    `<Override PartName="/xl/workbook.xml" ContentType="${CONTENT_TYPE}.sheet.main+xml"/>` +
    `<Override PartName="/xl/styles.xml" ContentType="${CONTENT_TYPE}.styles+xml"/>` +
    `${sheets.join("")}</Types>`
  );
}

// Two fonts (the second bold), the two fills every workbook has, one empty
// border, and two cell formats: plain and bold.
const STYLES =
  `${XML_HEAD}<styleSheet xmlns="${MAIN}">` +
  '<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts>' +
  '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>' +
  '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>' +
  '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>' +
  '<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>' +
  '<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/></cellXfs>' +
  "</styleSheet>";

// XML 1.0 admits tab, LF and CR below the space, no U+FFFE or U+FFFF and no
// half of a surrogate pair: anything else would make the file unreadable.
const NOT_XML = /[\x00-\x08\x0b\x0c\x0e-\x1f\ufffe\uffff]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

function xmlText(text: string): string {
  return text.replace(NOT_XML, "");
}

function escapeXml(text: string): string {
  return xmlText(text).replace(/[&<>"]/g, (char) => `&${{ "&": "amp", "<": "lt", ">": "gt", '"': "quot" }[char]};`);
}
