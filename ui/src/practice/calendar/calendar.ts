// The calendar of one practice: appointments, series, blocks, free times,
// absences, the waiting list, calendar files and the work statement.
import type { Clients } from "../clients/clients";
import type { Imports } from "../imports";
import type { PracticeScope } from "../scope";
import { Absences } from "./absence";
import type { AppointmentInput } from "./appointment-input";
import { Appointments, type Scope } from "./appointments";
import { Blocks } from "./blocks";
import { FreeTimes } from "./free-time-queries";
import { CalendarFiles } from "./ics-files";
import { IcsImport } from "./ics-import";
import { kindLabel } from "./kinds";
import { nextStep, type DocumentOffer, type NextStep } from "./next-step";
import type { AppointmentRow } from "./rows";
import { Series } from "./series";
import { Waitlist } from "./waitlist";
import { WeekTools } from "./week-tools";
import { checkWorkSettings, workSettingsOf, type WorkSettings, type WorkSettingsInput } from "./work-settings";
import { periodRange, workStatement, type WorkStatement } from "./work-statement";

/** The practice as the calendar needs it: its scope, and a way to save settings it checked. */
export interface CalendarScope extends PracticeScope {
  saveSettings(changes: ReturnType<typeof checkWorkSettings>): Promise<void>;
  featureOn(id: "calendar.next"): boolean;
}

export class Calendar {
  readonly appointments: Appointments;
  readonly series: Series;
  readonly blocks: Blocks;
  readonly freeTimes: FreeTimes;
  readonly absences: Absences;
  readonly weekTools: WeekTools;
  readonly waitlist: Waitlist;
  readonly files: CalendarFiles;
  readonly icsImport: IcsImport;
  /** Billing plugs in here to offer a session's document after its note. */
  documentOffer: DocumentOffer | undefined;

  constructor(
    private readonly scope: CalendarScope,
    clients: Clients,
    imports: Imports,
  ) {
    this.appointments = new Appointments(scope, clients);
    this.series = new Series(scope, this.appointments);
    this.blocks = new Blocks(scope);
    this.freeTimes = new FreeTimes(scope, this.blocks);
    this.absences = new Absences(scope, this.appointments, this.blocks, this.freeTimes);
    this.weekTools = new WeekTools(scope, this.appointments, this.blocks);
    this.waitlist = new Waitlist(scope);
    this.files = new CalendarFiles(scope, this.appointments);
    this.icsImport = new IcsImport(scope, imports, () => clients.list("active"));
  }

  /** Updates one appointment, or it and the following ones of its series. */
  update(id: string, input: AppointmentInput, scope: Scope = "one"): Promise<AppointmentRow> {
    return scope === "following" ? this.series.updateFollowing(id, input) : this.appointments.updateOne(id, input);
  }

  get work(): WorkSettings {
    return workSettingsOf(this.scope.current);
  }

  async saveWork(input: WorkSettingsInput): Promise<void> {
    this.scope.requireEditable();
    await this.scope.saveSettings(checkWorkSettings(input));
  }

  kindLabel(code: string): string {
    return kindLabel(this.scope.mode, this.scope.roles, code);
  }

  /** The statement of a period, both days inclusive. */
  async workStatement(from: string, to: string, names: boolean): Promise<WorkStatement> {
    const range = periodRange(from, to);
    const rows = await this.appointments.between(range.from, range.to);
    return workStatement(this.scope, rows, { from, to, names, kindLabel: (code) => this.kindLabel(code) });
  }

  /** The bar after a finished session note, when the practice wants it. */
  async nextStep(appointmentId: string): Promise<NextStep | null> {
    if (!this.scope.featureOn("calendar.next")) return null;
    return nextStep(this.scope, this.appointments, appointmentId, this.documentOffer);
  }
}
