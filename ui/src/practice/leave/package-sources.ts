// What the leave package's PDFs and tables are made of, read from the one
// data document the package also carries: so every file of the package shows
// the same state of the practice, and nothing is opened twice.
import type { AppointmentRow } from "../calendar/rows";
import type { ClientRow } from "../clients/client-row";
import { displayName } from "../clients/guardian-input";
import type { GuardianRow } from "../clients/guardians";
import { isRow, rowsOf } from "../data-document/rows";
import type { DataDocument } from "../data-document/section";
import type { ClientDocumentation, ClientNote } from "../exports/pdf/client-pdf";
import type { GroupDocumentation, GroupMeetingRecord } from "../exports/pdf/group-pdf";
import type { ClientLine } from "../exports/tables/practice-tables";
import type { InvoiceRow } from "../money/invoice-rows";
import type { NoteRow, NoteVersion } from "../notes/note-rows";
import { RETENTION_BASIS, retentionOf, type RetentionPolicy } from "../records/retention-rule";
import { detailOf, type GroupRow } from "../school/groups";
import type { ListedRequest, RequestDetail } from "../school/requests";
import { requestDetailOf } from "../school/requests";
import type { PlanItem } from "../school/work-plan";
import type { JournalListEntry } from "../journal/listing";

const COACHING_BASIS = "lehota, ktorú ste si určili v Nastaveniach › Moje údaje";

// The document's rows are the tables' own rows, written by the same program.
const rows = <T>(document: DataDocument, member: string): T[] => rowsOf(document[member]) as unknown as T[];

function groupedBy<T>(items: readonly T[], key: (item: T) => string | null): Map<string, T[]> {
  const groups = new Map<string, T[]>();
  for (const item of items) {
    const id = key(item);
    if (id === null) continue;
    const list = groups.get(id);
    if (list === undefined) groups.set(id, [item]);
    else list.push(item);
  }
  return groups;
}

/** A client as the document carries it: every column, the retention ones too. */
export type PackageClient = ClientRow & { readonly retention_extended_until: string | null; readonly retention_reason: string };

/** A group with everything its PDF and its table row need. */
export type PackageGroup = GroupDocumentation & { readonly group: GroupRow };

const collator = new Intl.Collator("sk", { numeric: true });

/** By last name, then first name, as a reader looks a client up in a folder. */
export function byName(a: ClientRow, b: ClientRow): number {
  return collator.compare(a.last_name, b.last_name) || collator.compare(a.first_name, b.first_name) || a.id.localeCompare(b.id);
}

export class PackageSources {
  readonly clients: readonly PackageClient[];
  private readonly guardians: Map<string, GuardianRow[]>;
  private readonly appointments: Map<string, AppointmentRow[]>;
  private readonly notes: Map<string, (NoteRow & { text: string })[]>;
  private readonly versions: Map<string, NoteVersion[]>;
  /** Clients whose documentation need not be kept, with the stated basis. */
  private readonly noRetention: ReadonlyMap<string, string>;
  private readonly names: Map<string, string>;

  constructor(
    readonly document: DataDocument,
    private readonly policy: RetentionPolicy,
    private readonly today: string,
  ) {
    this.clients = rows<PackageClient>(document, "clients").sort(byName);
    this.names = new Map(this.clients.map((client) => [client.id, displayName(client)]));
    this.guardians = groupedBy(rows<GuardianRow>(document, "guardians"), (row) => row.client_id);
    this.appointments = groupedBy(this.allAppointments(), (row) => row.client_id);
    this.notes = groupedBy(rows<NoteRow & { text: string }>(document, "notes"), (row) => row.client_id);
    this.versions = groupedBy(rows<NoteVersion>(document, "note_versions"), (row) => row.note_id);
    const documents = isRow(document["documents"]) ? document["documents"] : {};
    const privacy = rowsOf(documents["privacy"]).filter((row) => row["no_retention"] === 1);
    this.noRetention = new Map(privacy.map((row) => [String(row["client_id"]), String(row["no_retention_basis"] ?? "")]));
  }

  /** Display names of the clients, by id. */
  get clientNames(): ReadonlyMap<string, string> {
    return this.names;
  }

  allAppointments(): AppointmentRow[] {
    return rows<AppointmentRow>(this.document, "appointments");
  }

  invoices(): InvoiceRow[] {
    return rows<InvoiceRow>(this.document, "invoices");
  }

  journal(): JournalListEntry[] {
    return rows<JournalListEntry>(this.document, "journal");
  }

  count(member: string): number {
    return rowsOf(this.document[member]).length;
  }

  documentation(client: PackageClient): ClientDocumentation {
    const notes = [...(this.notes.get(client.id) ?? [])].sort((a, b) => a.date.localeCompare(b.date) || a.created_at.localeCompare(b.created_at));
    return {
      client,
      guardians: this.guardians.get(client.id) ?? [],
      partner: client.partner_id === null ? null : (this.names.get(client.partner_id) ?? null),
      retention: this.retention(client),
      appointments: this.appointments.get(client.id) ?? [],
      notes: notes.map(({ text, ...row }): ClientNote => ({ row, text, versions: this.versions.get(row.id) ?? [] })),
    };
  }

  clientLines(): ClientLine[] {
    return this.clients.map((client) => ({
      client,
      guardian: (this.guardians.get(client.id) ?? []).find((guardian) => guardian.ended_on === null) ?? null,
      retainUntil: this.retention(client).until,
    }));
  }

  /** Each group with its opened detail and meetings; a group locked by an old key generation shows its row only. */
  groups(): PackageGroup[] {
    const schools = this.schoolNames();
    return rowsOf(this.document["groups"]).map(({ meetings, detail, ...row }) => ({
      group: row as unknown as GroupRow,
      detail: detailOf(JSON.stringify(detail ?? {})),
      school: typeof row["school_id"] === "string" ? (schools.get(row["school_id"]) ?? "") : "",
      meetings: (rowsOf(meetings) as unknown as GroupMeetingRecord[]).sort((a, b) => a.date.localeCompare(b.date)),
    }));
  }

  /** The request book's rows as its table reads them. */
  requests(): (ListedRequest & { detail: RequestDetail; pupil: string })[] {
    return rowsOf(this.document["school_requests"]).map((row) => {
      const request = row as unknown as ListedRequest;
      return {
        ...request,
        detail: requestDetailOf(JSON.stringify(row["detail"] ?? {})),
        pupil: request.client_id === null ? "" : (this.names.get(request.client_id) ?? ""),
      };
    });
  }

  workPlan(): PlanItem[] {
    return rows<PlanItem>(this.document, "work_plan");
  }

  schoolNames(): ReadonlyMap<string, string> {
    return new Map(rowsOf(this.document["schools"]).map((row) => [String(row["id"]), String(row["name"] ?? "")]));
  }

  private retention(client: PackageClient): ClientDocumentation["retention"] {
    const facts = { ...client, no_retention: this.noRetention.has(client.id) ? 1 : 0 };
    const { until } = retentionOf(facts, this.policy, this.today);
    if (until === null) return { until, reason: "" };
    const basis = this.noRetention.get(client.id);
    if (basis !== undefined) return { until, reason: basis };
    if (client.retention_extended_until === until && (client.retention_reason ?? "").trim() !== "") return { until, reason: client.retention_reason };
    return { until, reason: this.policy.coach ? COACHING_BASIS : RETENTION_BASIS[this.policy.mode] };
  }
}
