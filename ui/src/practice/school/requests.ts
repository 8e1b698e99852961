// The request book (evidenčná kniha žiadostí): requests for care or for a
// preventive activity, numbered per school year, each with a key of its own
// that seals its detail. Cancelled requests keep their numbers.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import { isDate } from "../local-time";
import type { PracticeScope } from "../scope";
import { oldKeyError } from "../sealed";
import { REQUEST_KINDS, requesterKinds } from "./kinds";
import { REQUEST_RECORD, requestOwner, isLocked } from "./seal-records";
import { requestPrefix, schoolYearOf, schoolYearRange, type SchoolYear } from "./school-year";
import { cut, requireSchool } from "./schools";

export type RequestState = "new" | "intake" | "care" | "closed";

export const REQUEST_STATE_LABELS: Readonly<Record<RequestState, string>> = {
  new: "nová",
  intake: "vstupný rozhovor",
  care: "v starostlivosti",
  closed: "ukončená",
};

export interface RequestRow {
  readonly id: string;
  readonly number: string;
  readonly received: string;
  readonly school_id: string | null;
  readonly requester: string;
  readonly requester_kind: string;
  readonly client_id: string | null;
  readonly closed_on: string | null;
  readonly created_at: string;
  readonly key_gen: number;
  readonly appointment_id: string | null;
  readonly demo: number;
  readonly kind: "care" | "prevention";
  readonly group_id: string | null;
}

export interface ListedRequest extends RequestRow {
  readonly state: RequestState;
  /** The intake appointment's status, when one is linked. */
  readonly intake_status: string | null;
}

export interface RequestDetail {
  readonly goal: string;
  readonly procedure: string;
  readonly other_care: string;
  readonly target?: string;
  readonly consent?: string;
  /** Date + " – " + reason, once cancelled. */
  readonly cancelled?: string;
}

export interface RequestInput {
  readonly id?: string;
  readonly received: string;
  readonly school_id?: string | null;
  readonly requester: string;
  readonly requester_kind: string;
  readonly client_id?: string | null;
  readonly kind?: string;
  readonly detail: Omit<RequestDetail, "cancelled">;
}

export const requestTexts = {
  received: "Dátum prijatia žiadosti nie je platný.",
  requester: "Vyplňte žiadateľa (napr. meno triednej učiteľky alebo zákonného zástupcu).",
  requesterKind: "Vyberte, kto žiada.",
  kind: "Neznámy druh žiadosti.",
  preventionGoal: "Vyplňte tému a cieľ preventívnej aktivity.",
  careGoal: "Vyplňte požadovaný cieľ odbornej starostlivosti.",
  otherYear: (number: string) =>
    `Dátum prijatia musí ostať v školskom roku čísla žiadosti (${number}). Ak žiadosť patrí do iného roka, stornujte ju a zapíšte novú.`,
  reason: "Napíšte dôvod storna (napr. zapísané omylom, zapísané dvakrát).",
  alreadyCancelled: "Žiadosť je už stornovaná.",
  closedOn: "Dátum ukončenia nie je platný.",
  noAppointment: "Termín neexistuje.",
  noClient: "Karta neexistuje.",
  missing: "Žiadosť neexistuje.",
  noGroup: "Skupinová činnosť neexistuje.",
};

const COLUMNS =
  "r.id, r.number, r.received, r.school_id, r.requester, r.requester_kind, r.client_id, r.closed_on, r.created_at, r.key_gen, r.appointment_id, r.demo, r.kind, r.group_id";
const LISTED = `SELECT ${COLUMNS}, a.status AS intake_status FROM school_requests r LEFT JOIN appointments a ON a.id = r.appointment_id`;
const REQUESTER_LENGTH = 120;
const REASON_LENGTH = 300;
const OVERDUE_DAYS = 30;

export function requestState(row: Pick<ListedRequest, "closed_on" | "group_id" | "appointment_id" | "intake_status">, cancelled = false): RequestState {
  if (row.closed_on !== null) return "closed";
  if (row.group_id !== null || row.intake_status === "done") return "care";
  if (cancelled || row.appointment_id === null || row.intake_status === "cancelled" || row.intake_status === "no_show") return "new";
  return "intake";
}

/** The stored detail with its texts present; anything odd reads as empty. */
export function requestDetailOf(json: string): RequestDetail {
  let parsed: unknown;
  try {
    parsed = JSON.parse(json);
  } catch {
    parsed = null;
  }
  const fields = typeof parsed === "object" && parsed !== null ? (parsed as Record<string, unknown>) : {};
  const text = (name: string) => (typeof fields[name] === "string" ? (fields[name] as string) : "");
  const optional = (name: string) => (typeof fields[name] === "string" ? { [name]: fields[name] as string } : {});
  return { goal: text("goal"), procedure: text("procedure"), other_care: text("other_care"), ...optional("target"), ...optional("consent"), ...optional("cancelled") };
}

/** The next number of the school year: the largest numeric suffix plus one, at least three digits. */
export async function nextRequestNumber(db: Connection, year: SchoolYear): Promise<string> {
  const prefix = requestPrefix(year);
  const rows = await db.all<{ number: string }>("SELECT number FROM school_requests WHERE substr(number, 1, ?) = ?", [prefix.length, prefix]);
  const largest = rows.reduce((most, row) => {
    const suffix = row.number.slice(prefix.length);
    return /^\d+$/.test(suffix) ? Math.max(most, Number(suffix)) : most;
  }, 0);
  return prefix + String(largest + 1).padStart(3, "0");
}

const daysBetween = (from: string, to: string) => Math.round((Date.parse(`${to}T00:00:00Z`) - Date.parse(`${from}T00:00:00Z`)) / 86_400_000);

export class Requests {
  constructor(private readonly scope: PracticeScope) {}

  /** The requests of a school year (all years when null), optionally of one school, by number. */
  async requestBook(year: SchoolYear | null = null, schoolId: string | null = null): Promise<ListedRequest[]> {
    const range = year === null ? { from: "0000-00-00", to: "9999-99-99" } : schoolYearRange(year);
    const rows = await this.scope.db.all<Omit<ListedRequest, "state">>(
      `${LISTED} WHERE r.received BETWEEN ? AND ? AND (?3 IS NULL OR r.school_id = ?3) ORDER BY r.number`,
      [range.from, range.to, schoolId],
    );
    return rows.map((row) => ({ ...row, state: requestState(row) }));
  }

  async request(id: string, db: Connection = this.scope.db): Promise<ListedRequest | null> {
    const [row] = await db.all<Omit<ListedRequest, "state">>(`${LISTED} WHERE r.id = ?`, [id]);
    return row === undefined ? null : { ...row, state: requestState(row) };
  }

  async requestDetail(id: string, db: Connection = this.scope.db): Promise<RequestDetail> {
    const [row] = await db.all<{ sealed: string }>("SELECT sealed FROM school_requests WHERE id = ?", [id]);
    if (row === undefined) throw new FieldError("id", requestTexts.missing);
    return requestDetailOf(await this.scope.sealed.open(db, requestOwner(id), "note", REQUEST_RECORD, row.sealed));
  }

  async saveRequest(input: RequestInput, options: { readonly sample?: boolean } = {}): Promise<string> {
    this.scope.requireEditable();
    if (!isDate(input.received) || input.received > this.scope.today()) throw new FieldError("received", requestTexts.received);
    const requester = cut(input.requester, REQUESTER_LENGTH);
    if (requester === "") throw new FieldError("requester", requestTexts.requester);
    if (!requesterKinds(this.scope.mode).some((kind) => kind.code === input.requester_kind)) throw new FieldError("requester_kind", requestTexts.requesterKind);
    const kind = input.kind ?? "care";
    if (!REQUEST_KINDS.some((entry) => entry.code === kind)) throw new FieldError("kind", requestTexts.kind);
    const goal = input.detail.goal.trim();
    if (goal === "") throw new FieldError("goal", kind === "prevention" ? requestTexts.preventionGoal : requestTexts.careGoal);
    const detail: RequestDetail = {
      goal,
      procedure: input.detail.procedure.trim(),
      other_care: input.detail.other_care.trim(),
      ...(kind === "prevention" ? { target: (input.detail.target ?? "").trim(), consent: (input.detail.consent ?? "").trim() } : {}),
    };
    const schoolId = input.school_id === "" ? null : (input.school_id ?? null);
    const clientId = input.client_id === "" ? null : (input.client_id ?? null);
    return transaction(this.scope.db, async (tx) => {
      await requireSchool(tx, schoolId);
      if (clientId !== null) await this.requireClient(tx, clientId);
      const values = [input.received, schoolId, requester, input.requester_kind, clientId, kind];
      if (input.id === undefined) {
        const id = ulid(this.scope.clock);
        const number = await nextRequestNumber(tx, schoolYearOf(input.received));
        const key = await this.scope.vault.newClientKey(id);
        const sealed = await this.scope.vault.seal(id, key, "note", REQUEST_RECORD, JSON.stringify(detail));
        await tx.run(
          `INSERT INTO school_requests (id, number, received, school_id, requester, requester_kind, client_id, kind, key_wrapped, sealed, created_at, demo)
            VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
          [id, number, ...values, key, sealed, this.scope.stamp(), options.sample === true ? 1 : 0],
        );
        await this.scope.log("request.book", clientId, number, tx);
        return id;
      }
      const id = input.id;
      const stored = await this.request(id, tx);
      if (stored === null) throw new FieldError("id", requestTexts.missing);
      if (!stored.number.startsWith(requestPrefix(schoolYearOf(input.received)))) throw new FieldError("received", requestTexts.otherYear(stored.number));
      if (await isLocked(tx, "school_requests", id)) throw oldKeyError();
      // A cancelled request stays marked as cancelled whatever else is edited.
      const cancelled = (await this.requestDetail(id, tx)).cancelled;
      const sealed = await this.scope.sealed.seal(tx, requestOwner(id), "note", REQUEST_RECORD, JSON.stringify({ ...detail, ...(cancelled === undefined ? {} : { cancelled }) }));
      await tx.run(
        "UPDATE school_requests SET received = ?, school_id = ?, requester = ?, requester_kind = ?, client_id = ?, kind = ?, sealed = ?, key_gen = 0 WHERE id = ?",
        [...values, sealed, id],
      );
      await this.scope.log("request.book", clientId, stored.number, tx);
      return id;
    });
  }

  async cancelRequest(id: string, reason: string): Promise<void> {
    this.scope.requireEditable();
    const why = cut(reason, REASON_LENGTH);
    if (why === "") throw new FieldError("reason", requestTexts.reason);
    await transaction(this.scope.db, async (tx) => {
      const stored = await this.request(id, tx);
      if (stored === null) throw new FieldError("id", requestTexts.missing);
      if (await isLocked(tx, "school_requests", id)) throw oldKeyError();
      const detail = await this.requestDetail(id, tx);
      if (detail.cancelled !== undefined) throw new FieldError("reason", requestTexts.alreadyCancelled);
      const today = this.scope.today();
      const sealed = await this.scope.sealed.seal(tx, requestOwner(id), "note", REQUEST_RECORD, JSON.stringify({ ...detail, cancelled: `${today} – ${why}` }));
      await tx.run("UPDATE school_requests SET sealed = ?, key_gen = 0, closed_on = coalesce(closed_on, ?) WHERE id = ?", [sealed, today, id]);
      await this.scope.log("request.cancel", stored.client_id, `${stored.number}: ${why}`, tx);
    });
  }

  /** The cancelled requests with their detail, by number. */
  async cancelledRequests(): Promise<(ListedRequest & { detail: RequestDetail })[]> {
    const found: (ListedRequest & { detail: RequestDetail })[] = [];
    for (const row of await this.requestBook()) {
      if (row.closed_on === null || (await isLocked(this.scope.db, "school_requests", row.id))) continue;
      const detail = await this.requestDetail(row.id);
      if (detail.cancelled !== undefined) found.push({ ...row, detail });
    }
    return found;
  }

  async closeRequest(id: string, date: string | null): Promise<void> {
    this.scope.requireEditable();
    if (date !== null && (!isDate(date) || date > this.scope.today())) throw new FieldError("closed_on", requestTexts.closedOn);
    const changed = await this.scope.db.run("UPDATE school_requests SET closed_on = ? WHERE id = ?", [date, id]);
    if (changed === 0) throw new FieldError("id", requestTexts.missing);
  }

  async linkRequestIntake(id: string, link: { readonly clientId?: string | null; readonly appointmentId: string }): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const stored = await this.request(id, tx);
      if (stored === null) throw new FieldError("id", requestTexts.missing);
      const [appointment] = await tx.all<{ client_id: string | null }>("SELECT client_id FROM appointments WHERE id = ?", [link.appointmentId]);
      if (appointment === undefined) throw new FieldError("appointmentId", requestTexts.noAppointment);
      const clientId = stored.client_id ?? link.clientId ?? appointment.client_id;
      if (clientId === null || clientId === undefined) throw new FieldError("clientId", requestTexts.noClient);
      await this.requireClient(tx, clientId);
      await tx.run("UPDATE school_requests SET appointment_id = ?, client_id = ? WHERE id = ?", [link.appointmentId, clientId, id]);
      await this.scope.log("request.intake", clientId, stored.number, tx);
    });
  }

  async linkRequestGroup(id: string, groupId: string | null): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const stored = await this.request(id, tx);
      if (stored === null) throw new FieldError("id", requestTexts.missing);
      if (groupId !== null) {
        const [group] = await tx.all("SELECT 1 FROM groups WHERE id = ?", [groupId]);
        if (group === undefined) throw new FieldError("groupId", requestTexts.noGroup);
      }
      await tx.run("UPDATE school_requests SET group_id = ? WHERE id = ?", [groupId, id]);
      await this.scope.log("request.group", stored.client_id, stored.number, tx);
    });
  }

  /** In the centre: requests for care still new more than 30 days after they came. */
  async overdueRequests(): Promise<ListedRequest[]> {
    if (this.scope.mode !== "cpp") return [];
    const today = this.scope.today();
    return (await this.requestBook()).filter((row) => row.kind === "care" && row.state === "new" && daysBetween(row.received, today) > OVERDUE_DAYS);
  }

  private async requireClient(tx: Connection, id: string): Promise<void> {
    const [client] = await tx.all("SELECT 1 FROM clients WHERE id = ?", [id]);
    if (client === undefined) throw new FieldError("clientId", requestTexts.noClient);
  }
}
