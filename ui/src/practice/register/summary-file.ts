// The management summary as a file that travels from each employee to the
// centre's management, and its merging there. A file from elsewhere is read
// as untrusted: anything but the exact format is refused as a whole, numbers
// are cleaned, unknown codes dropped, so a bad file changes nothing.
import { isDate } from "../local-time";
import { ACTIVITY_CODES, activityLabel } from "./codes";
import type { CodeSummary, EmployeeSummary } from "./register";

export const SUMMARY_FORMAT = "talvoris-vykony-suhrn";
export const SUMMARY_VERSION = 1;

export const summaryTexts = {
  notSummary: "Súbor nie je súhrn výkonov z aplikácie Talvoris.",
  noName: "Bez mena",
  total: "Spolu",
  what: "počty a trvanie výkonov podľa zamestnancov (bez mien detí)",
  csvHint: "Na prepísanie do EvuPP stačí prehľad na obrazovke alebo vytlačený.",
};

export const SUMMARY_HEADER = ["Zamestnanec", "Druh výkonu", "Počet výkonov", "Minúty priamej práce", "Individuálne", "Skupinové", "Stretnutia"] as const;

/** One employee's summary over [from, to). */
export interface PeriodSummary extends EmployeeSummary {
  readonly from: string;
  readonly to: string;
}

export interface SummaryFile {
  readonly format: typeof SUMMARY_FORMAT;
  readonly version: typeof SUMMARY_VERSION;
  readonly centre: string;
  readonly summaries: readonly PeriodSummary[];
}

/** The file's text: JSON indented by two spaces, with a final line feed. */
export function summaryFileText(centre: string, summaries: readonly PeriodSummary[]): string {
  const file: SummaryFile = { format: SUMMARY_FORMAT, version: SUMMARY_VERSION, centre, summaries };
  return `${JSON.stringify(file, null, 2)}\n`;
}

class NotSummary extends Error {}

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null && !Array.isArray(value);

/** A non-negative integer; anything else reads as 0. */
const count = (value: unknown) => (typeof value === "number" && Number.isFinite(value) && value > 0 ? Math.floor(value) : 0);

function cleanCodes(value: unknown): Record<string, CodeSummary> {
  if (!isObject(value)) throw new NotSummary();
  const codes: Record<string, CodeSummary> = {};
  for (const { code } of ACTIVITY_CODES) {
    const sums = value[code];
    if (sums === undefined) continue;
    if (!isObject(sums)) throw new NotSummary();
    codes[code] = { count: count(sums["count"]), minutes: count(sums["minutes"]), individual: count(sums["individual"]), group: count(sums["group"]), meetings: count(sums["meetings"]) };
  }
  return codes;
}

/** A text member that may be missing; any other kind of value is refused. */
function optionalText(value: unknown): string {
  if (value === undefined || value === null) return "";
  if (typeof value !== "string") throw new NotSummary();
  return value.trim();
}

function cleanSummary(value: unknown): PeriodSummary {
  if (!isObject(value)) throw new NotSummary();
  const { from, to } = value;
  if (typeof from !== "string" || typeof to !== "string" || !isDate(from) || !isDate(to) || from > to) throw new NotSummary();
  const name = optionalText(value["employee"]);
  return { employee: name === "" ? summaryTexts.noName : name, from, to, children: count(value["children"]), codes: cleanCodes(value["codes"]) };
}

/** The summaries of a file's text, cleaned; a text of any other shape is refused with the Slovak message. */
export function readSummaryFile(text: string): { centre: string; summaries: PeriodSummary[] } {
  try {
    const parsed: unknown = JSON.parse(text);
    if (!isObject(parsed) || parsed["format"] !== SUMMARY_FORMAT || parsed["version"] !== SUMMARY_VERSION) throw new NotSummary();
    if (!Array.isArray(parsed["summaries"])) throw new NotSummary();
    return { centre: optionalText(parsed["centre"]), summaries: parsed["summaries"].map(cleanSummary) };
  } catch (error) {
    if (error instanceof SyntaxError || error instanceof NotSummary) throw new Error(summaryTexts.notSummary);
    throw error;
  }
}

const keyOf = (summary: PeriodSummary) => `${summary.employee}|${summary.from}|${summary.to}`;

/** Summaries merged by employee and period; a later one replaces an earlier one of the same key. */
export function mergeSummaries(held: readonly PeriodSummary[], added: readonly PeriodSummary[]): PeriodSummary[] {
  const merged = new Map<string, PeriodSummary>();
  for (const summary of [...held, ...added]) {
    merged.delete(keyOf(summary));
    merged.set(keyOf(summary), summary);
  }
  return [...merged.values()].sort((a, b) => a.employee.localeCompare(b.employee, "sk") || a.from.localeCompare(b.from));
}

type Line = readonly [string, string, number, number, number, number, number];

/** The summary as lines: one per employee and code in the codes' order, then the "Spolu" lines across employees. */
export function summaryLines(summaries: readonly PeriodSummary[]): Line[] {
  const lines: Line[] = [];
  const totals = new Map<string, CodeSummary>();
  for (const summary of summaries) {
    for (const { code } of ACTIVITY_CODES) {
      const sums = summary.codes[code];
      if (sums === undefined) continue;
      lines.push([summary.employee, activityLabel(code), sums.count, sums.minutes, sums.individual, sums.group, sums.meetings]);
      const total = totals.get(code) ?? { count: 0, minutes: 0, individual: 0, group: 0, meetings: 0 };
      totals.set(code, {
        count: total.count + sums.count,
        minutes: total.minutes + sums.minutes,
        individual: total.individual + sums.individual,
        group: total.group + sums.group,
        meetings: total.meetings + sums.meetings,
      });
    }
  }
  for (const { code } of ACTIVITY_CODES) {
    const total = totals.get(code);
    if (total !== undefined) lines.push([summaryTexts.total, activityLabel(code), total.count, total.minutes, total.individual, total.group, total.meetings]);
  }
  return lines;
}

/** The tab-separated summary with its header. */
export function summaryTabs(summaries: readonly PeriodSummary[]): string {
  return [SUMMARY_HEADER, ...summaryLines(summaries)].map((line) => line.join("\t")).join("\n");
}
