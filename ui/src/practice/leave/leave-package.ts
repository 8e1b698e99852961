// The leave package: the whole practice as an unencrypted ZIP that any
// computer can read — a read-me, every client's documentation and every
// group activity as PDF, the tables as CSV and all data as JSON.
import { exportAll } from "../data-document/document";
import { clientFileName, clientPdf } from "../exports/pdf/client-pdf";
import { groupFileName, groupPdf } from "../exports/pdf/group-pdf";
import type { PdfFonts } from "../exports/pdf/pdf-writer";
import { practiceLines, wordingOf } from "../exports/pdf/practice-lines";
import { appointmentsCsv, clientsCsv, invoicesCsv } from "../exports/tables/practice-tables";
import { journalCsv } from "../journal/journal-csv";
import type { Practice } from "../practice";
import { slovakDate } from "../records/record-dates";
import { groupsCsv, requestBookCsv, workPlanCsv } from "../school/school-csv";
import { packageJson } from "./package-data";
import { PackageSources, type PackageGroup } from "./package-sources";
import { PackageZip } from "./package-zip";
import { readMe, type PackageCounts } from "./read-me";

export const leavePackageTexts = {
  exported: (counts: PackageCounts, clientsGenitive: string) =>
    `${counts.clients} ${clientsGenitive}, ${counts.notes} záznamov` +
    (counts.groups > 0 ? `, ${counts.groups} skupinových činností` : "") +
    (counts.requests > 0 ? `, ${counts.requests} žiadostí` : ""),
};

export const PACKAGE_FILES = {
  readMe: "CITAJ-MA.txt",
  documentation: "dokumentacia/",
  groups: "dokumentacia/skupiny/",
  clients: "tabulky/klienti.csv",
  appointments: "tabulky/terminy.csv",
  invoices: "tabulky/doklady.csv",
  journal: "tabulky/dennik-ukonov.csv",
  groupTable: "tabulky/skupiny.csv",
  requestBook: "tabulky/evidencna-kniha.csv",
  workPlan: "tabulky/plan-prace.csv",
  data: "udaje/talvoris-data.json",
} as const;

/** Documents made so far out of all (clients, then groups). */
export interface LeaveProgress {
  readonly done: number;
  readonly total: number;
}

export interface LeavePackageOptions {
  readonly fonts: PdfFonts;
  /** When the package is made: the PDFs' creation date and the files' time in the ZIP. */
  readonly created: Date;
  readonly onProgress?: (progress: LeaveProgress) => void;
}

export interface LeavePackage {
  readonly name: string;
  readonly bytes: Uint8Array;
  readonly counts: PackageCounts;
}

export function leavePackageName(today: string): string {
  return `talvoris-balik-na-odchod-${today}.zip`;
}

// Each PDF takes a while: the screen gets to draw its progress between them.
const letScreenDraw = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

export async function buildLeavePackage(practice: Practice, options: LeavePackageOptions): Promise<LeavePackage> {
  practice.requireEditable();
  const today = practice.today();
  const document = await exportAll(practice, { fileChunks: false });
  const sources = new PackageSources(document, practice.retention.policy, today);
  const groups = sources.groups();
  const counts: PackageCounts = {
    clients: sources.clients.length,
    notes: sources.count("notes"),
    appointments: sources.count("appointments"),
    invoices: sources.count("invoices"),
    groups: groups.length,
    requests: sources.count("school_requests"),
  };
  const zip = new PackageZip(options.created);
  const created = `${slovakDate(today)} ${practice.stamp().slice(11)}`;
  zip.add(PACKAGE_FILES.readMe, readMe({ practice: practiceLines(practice.current), created, counts, words: practice.words, policy: practice.retention.policy }));
  await addDocumentation(zip, practice, sources, groups, { ...options, today });
  addTables(zip, practice, sources, groups);
  zip.add(PACKAGE_FILES.data, packageJson(document));
  const bytes = zip.finish();

  await practice.log("export.leave", null, leavePackageTexts.exported(counts, practice.words.many.gen));
  return { name: leavePackageName(today), bytes, counts };
}

/** Every client's PDF by name, then every group's, telling the screen how far it got after each. */
async function addDocumentation(zip: PackageZip, practice: Practice, sources: PackageSources, groups: readonly PackageGroup[], options: LeavePackageOptions & { today: string }) {
  const common = { wording: wordingOf(practice), practitioner: practice.current, created: options.created, today: options.today };
  const kindLabel = (code: string) => practice.calendar.kindLabel(code);
  const total = sources.clients.length + groups.length;
  let done = 0;
  const advance = async () => {
    done += 1;
    options.onProgress?.({ done, total });
    await letScreenDraw();
  };
  options.onProgress?.({ done, total });
  for (const client of sources.clients) {
    const pdf = clientPdf(options.fonts, { ...common, documentation: sources.documentation(client), words: practice.words, kindLabel });
    zip.add(uniqueName(zip, PACKAGE_FILES.documentation, clientFileName(client)), pdf);
    await advance();
  }
  for (const documentation of groups) {
    zip.add(uniqueName(zip, PACKAGE_FILES.groups, groupFileName(documentation.group)), groupPdf(options.fonts, { ...common, documentation }));
    await advance();
  }
}

/** The practice's tables, and the school records' tables when the practice keeps any. */
function addTables(zip: PackageZip, practice: Practice, sources: PackageSources, groups: readonly PackageGroup[]): void {
  const words = practice.words;
  const kindLabel = (code: string) => practice.calendar.kindLabel(code);
  zip.add(PACKAGE_FILES.clients, clientsCsv(sources.clientLines(), words));
  zip.add(PACKAGE_FILES.appointments, appointmentsCsv(sources.allAppointments(), sources.clientNames, words, kindLabel));
  zip.add(PACKAGE_FILES.invoices, invoicesCsv(sources.invoices()));
  zip.add(PACKAGE_FILES.journal, journalCsv(sources.journal(), words));
  const schools = sources.schoolNames();
  const requests = sources.requests();
  const plan = sources.workPlan();
  if (groups.length > 0) zip.add(PACKAGE_FILES.groupTable, groupsCsv(groups.map(groupTableRow), schools));
  if (requests.length > 0) zip.add(PACKAGE_FILES.requestBook, requestBookCsv(requests, schools, practice.mode));
  if (plan.length > 0) zip.add(PACKAGE_FILES.workPlan, workPlanCsv(plan, schools));
}

/** Records that the practice was handed out as a leave package, once the file is saved. */
export async function markLeavePackage(practice: Practice, name: string): Promise<void> {
  practice.requireEditable();
  await practice.log("leave.create", null, name);
  await practice.writeSettings({ leave_at: practice.stamp() });
}

// Two clients with the same name whose ids end alike would share a file name.
function uniqueName(zip: PackageZip, folder: string, name: string): string {
  let candidate = `${folder}${name}`;
  for (let copy = 2; zip.has(candidate); copy++) candidate = `${folder}${name.replace(/\.pdf$/, `-${copy}.pdf`)}`;
  return candidate;
}

/** A group as its table lists it: the number of meetings and the last one's date. */
function groupTableRow({ group, detail, meetings }: PackageGroup) {
  return { ...group, meetings: meetings.length, last_meeting: meetings.at(-1)?.date ?? null, detail };
}
