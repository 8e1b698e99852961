// The school records of a practice in the school modes: schools and the class
// rollover, group activities, the request book, the work plan, consents and
// reports. Screens and other parts of the program reach them through here.
import type { Connection } from "../connection";
import type { Finding } from "../completeness/findings";
import type { PracticeScope } from "../scope";
import { sealedTexts } from "../sealed";
import { displayName } from "../clients/guardian-input";
import { printedBook, bookPrintLog, type BookEntry, type PrintedBook } from "./book-print";
import { saveSchoolConsents, schoolConsents, type Consents } from "./consents";
import { groupGaps } from "./group-gaps";
import { EMPTY_DETAIL, Groups, type GroupDetail, type ListedGroup } from "./groups";
import { isLocked } from "./seal-records";
import { pupilList, pupilListTexts, type ListedPupil } from "./pupil-list";
import { finalReport, monthlyReport, type MonthlyReport } from "./reports";
import { Requests } from "./requests";
import { applyRollover, lastRollover, markRolloverOffered, rolloverDue, rolloverPlan, undoRollover, type LastRollover, type RolloverChoice } from "./rollover";
import { deleteSchool, requireUnused, saveSchool, schools, type SchoolInput, type SchoolRow } from "./schools";
import type { SchoolYear } from "./school-year";
import { deletePlanItem, savePlanItem, setPlanDone, workPlan, type PlanItemInput } from "./work-plan";

export class SchoolRecords {
  readonly groupActivities: Groups;
  readonly requests: Requests;
  // The findings last computed per group, shown while the vault is locked.
  private readonly lastGaps = new Map<string, Finding>();

  constructor(private readonly scope: PracticeScope) {
    this.groupActivities = new Groups(scope);
    this.requests = new Requests(scope);
  }

  // --- schools and the rollover

  schools(): Promise<SchoolRow[]> {
    return schools(this.scope.db);
  }

  saveSchool(input: SchoolInput): Promise<string> {
    return saveSchool(this.scope, input);
  }

  /** Fails with the reason when the school cannot be deleted, before a deletion is queued. */
  requireDeletable(id: string): Promise<void> {
    return requireUnused(this.scope.db, id);
  }

  deleteSchool(id: string): Promise<void> {
    return deleteSchool(this.scope, id);
  }

  rolloverPlan() {
    return rolloverPlan(this.scope);
  }

  rolloverDue(): boolean {
    return this.scope.school && rolloverDue(this.scope);
  }

  markRolloverOffered(): Promise<void> {
    return markRolloverOffered(this.scope);
  }

  lastRollover(): LastRollover | null {
    return lastRollover(this.scope.current.school_rollover);
  }

  applyRollover(choices: readonly RolloverChoice[]) {
    return applyRollover(this.scope, choices);
  }

  undoRollover(): Promise<number> {
    return undoRollover(this.scope);
  }

  // --- consents

  schoolConsents(clientId: string): Promise<Consents> {
    return schoolConsents(this.scope, clientId);
  }

  saveSchoolConsents(clientId: string, consents: unknown, informedOn: string | null): Promise<void> {
    return saveSchoolConsents(this.scope, clientId, consents, informedOn);
  }

  // --- work plan

  workPlan(months: readonly string[]) {
    return workPlan(this.scope, months);
  }

  savePlanItem(input: PlanItemInput, options: { readonly sample?: boolean } = {}): Promise<string> {
    return savePlanItem(this.scope, input, options);
  }

  setPlanDone(id: string, done: boolean): Promise<void> {
    return setPlanDone(this.scope, id, done);
  }

  deletePlanItem(id: string): Promise<void> {
    return deletePlanItem(this.scope, id);
  }

  /** Every group with its opened detail, for the table; a group locked by an old key generation shows an empty one. */
  async groupsWithDetail(): Promise<(ListedGroup & { detail: GroupDetail })[]> {
    const listed = [];
    for (const group of await this.groupActivities.groups()) {
      const locked = await isLocked(this.scope.db, "groups", group.id);
      listed.push({ ...group, detail: locked ? EMPTY_DETAIL : await this.groupActivities.groupDetail(group.id) });
    }
    return listed;
  }

  // --- group gaps

  /** What the group's standard outputs still lack; null for a group that does not exist. */
  async groupGaps(groupId: string, db: Connection = this.scope.db): Promise<string[] | null> {
    const group = await this.groupActivities.group(groupId, db);
    if (group === null) return null;
    const meetings = await this.groupActivities.groupMeetings(groupId, db);
    const detail: GroupDetail = await this.groupActivities.groupDetail(groupId, db);
    const meetingTexts = await Promise.all(meetings.map((meeting) => this.groupActivities.readMeeting(groupId, meeting.id, db)));
    return groupGaps(
      { kind: group.kind, closed: group.status === "closed", planned: group.planned, detail, meetingTexts },
      { mode: this.scope.mode, role: this.scope.roles[0] ?? "psych" },
    );
  }

  /** The completeness findings of every group; a group that cannot be opened now keeps its last result. */
  async groupFindings(db: Connection = this.scope.db): Promise<Finding[]> {
    if (!this.scope.school) return [];
    const found: Finding[] = [];
    const groups = await this.groupActivities.groups();
    for (const group of groups) {
      let finding: Finding | undefined;
      try {
        const missing = (await this.groupGaps(group.id, db)) ?? [];
        finding = { kind: "group-incomplete", clientId: null, groupId: group.id, date: group.last_meeting ?? group.created_at.slice(0, 10), missing };
        this.lastGaps.set(group.id, finding);
      } catch {
        finding = this.lastGaps.get(group.id);
      }
      if (finding !== undefined && (finding.missing ?? []).length > 0) found.push(finding);
    }
    return found;
  }

  // --- reports and lists

  monthlyReport(school: { id: string; name: string }, month: string): Promise<MonthlyReport> {
    return monthlyReport(this.scope, school, month);
  }

  finalReport(year: SchoolYear, school: { id: string; name: string } | null): Promise<string> {
    return finalReport(this.scope, year, school, this.author());
  }

  pupilList(year: SchoolYear, schoolId: string | null): Promise<ListedPupil[]> {
    return pupilList(this.scope, year, schoolId);
  }

  logPupilList(year: SchoolYear, school: string, count: number, withDates: boolean): Promise<void> {
    return this.scope.log("export.pupils", null, pupilListTexts.logged(year.label, school, count, withDates));
  }

  /** The request book of a school year with every detail opened, ready to print. */
  async printableBook(year: SchoolYear, school: { id: string; name: string } | null): Promise<PrintedBook> {
    return printedBook({
      year,
      schoolName: school?.name ?? "všetky školy",
      author: this.author(),
      mode: this.scope.mode,
      today: this.scope.today(),
      entries: await this.bookEntries(year, school?.id ?? null),
    });
  }

  /** Requests of the year with their opened detail and the linked pupil. */
  async bookEntries(year: SchoolYear | null, schoolId: string | null): Promise<BookEntry[]> {
    const entries: BookEntry[] = [];
    for (const request of await this.requests.requestBook(year, schoolId)) {
      const locked = await isLocked(this.scope.db, "school_requests", request.id);
      const detail = locked ? { goal: sealedTexts.oldKey, procedure: "", other_care: "" } : await this.requests.requestDetail(request.id);
      entries.push({ ...request, detail, pupil: await this.pupilLine(request.client_id) });
    }
    return entries;
  }

  logRequestBookPrint(year: SchoolYear, school: string, count: number): Promise<void> {
    return this.scope.log("export.requests", null, bookPrintLog(year.label, school, count));
  }

  private async pupilLine(clientId: string | null): Promise<string> {
    if (clientId === null || !this.scope.isVisible(clientId)) return "";
    const [pupil] = await this.scope.db.all<{ title_before: string; first_name: string; last_name: string; title_after: string; class_name: string }>(
      "SELECT title_before, first_name, last_name, title_after, class_name FROM clients WHERE id = ?",
      [clientId],
    );
    if (pupil === undefined) return "";
    return `${this.scope.words.one.nom} ${displayName(pupil)}${pupil.class_name === "" ? "" : `, ${pupil.class_name}`}`;
  }

  private author(): string {
    const settings = this.scope.current;
    return displayName({ title_before: settings.title_before, first_name: settings.first_name, last_name: settings.last_name, title_after: settings.title_after });
  }
}
