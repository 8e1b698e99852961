// The client card: creating, changing, closing and deleting clients, with
// each client's own key that seals everything written about the client.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import type { PracticeScope } from "../scope";
import { slovakDate } from "../calendar/wall-time";
import { capitalised } from "../vocabulary";
import { adulthoodDue, decideAdulthood, type AdulthoodDecision } from "./adulthood";
import { byName, CLIENT_COLUMNS, type ClientRow, type ClientStatus } from "./client-row";
import { checkClient, type CheckedClient, type ClientInput } from "./client-input";
import { dualRelationships } from "./dual-relationship";
import { guardiansOf, replaceGuardians, saveLegacyGuardian, type GuardianRow } from "./guardians";

export const clientCardTexts = {
  missing: (noun: string) => `${capitalised(noun)} neexistuje.`,
  ownPartner: "Klient nemôže byť partnerom sám sebe.",
  noSchool: "Škola neexistuje.",
  plannedAhead: (noun: string) => `${capitalised(noun)} má ešte naplánované termíny – najprv ich zrušte.`,
  hasNotes: (noun: string) =>
    `${capitalised(noun)} má zápisy – dokumentáciu treba uchovávať. Zmazať sa dá až po skončení lehoty.`,
  retentionEnded: (date: string) => `lehota skončila ${date}`,
  noActivity: "bez činnosti",
  jointLeft: (count: number) => ` · ${count} spoločných zápisov ostáva u partnera do konca jeho lehoty`,
};

const BY_ID = `SELECT ${CLIENT_COLUMNS} FROM clients WHERE id = ?`;

/** A client's retention period as deletion sees it. */
export interface RetentionCheck {
  readonly state: "none" | "running" | "soon" | "ended";
  /** The period's last day; null without a period. */
  readonly until: string | null;
  /** Why the documentation cannot be deleted yet; empty when it can. */
  readonly warning: string;
}

/** Retention of a client's documentation, decided by the official records. */
export interface RetentionRule {
  check(clientId: string): Promise<RetentionCheck>;
}

export const NO_RETENTION_PERIOD: RetentionRule = { check: async () => ({ state: "none", until: null, warning: "" }) };

export interface NewClientOptions {
  readonly sample?: boolean;
  /** Marks a consent imported from another program without a date. */
  readonly informedHow?: string;
}

export class Clients {
  retention: RetentionRule = NO_RETENTION_PERIOD;

  constructor(private readonly scope: PracticeScope) {}

  private get noun(): string {
    return this.scope.words.one.nom;
  }

  /** The client, or null when there is none or an inspection hides it. */
  async client(id: string, db: Connection = this.scope.db): Promise<ClientRow | null> {
    if (!this.scope.isVisible(id)) return null;
    const [row] = await db.all<ClientRow>(BY_ID, [id]);
    return row ?? null;
  }

  /** Visible clients of that status in name order. */
  async list(status: ClientStatus | "all" = "active"): Promise<ClientRow[]> {
    return (await this.all(status)).filter((client) => this.scope.isVisible(client.id));
  }

  /** Every client of that status, an inspection's limits aside. */
  async all(status: ClientStatus | "all" = "active"): Promise<ClientRow[]> {
    const rows =
      status === "all"
        ? await this.scope.db.all<ClientRow>(`SELECT ${CLIENT_COLUMNS} FROM clients`)
        : await this.scope.db.all<ClientRow>(`SELECT ${CLIENT_COLUMNS} FROM clients WHERE status = ?`, [status]);
    return rows.sort(byName);
  }

  /** Active clients who may be relatives or neighbours of the client entered: same family name or address. */
  async dualRelationships(entered: {
    readonly id: string | null;
    readonly last_name: string;
    readonly address: string;
    readonly partner_id: string | null;
  }): Promise<ClientRow[]> {
    return dualRelationships(entered, await this.list("active"));
  }

  /** The schools a pupil can be assigned to, by name. */
  schoolChoices(): Promise<{ id: string; name: string }[]> {
    return this.scope.db.all<{ id: string; name: string }>("SELECT id, name FROM schools ORDER BY name, id");
  }

  guardians(clientId: string, includeEnded = false): Promise<GuardianRow[]> {
    return guardiansOf(this.scope.db, clientId, includeEnded);
  }

  /** Creates a client with a key of its own; inside a running transaction (an import) pass its scope as `db`. */
  async create(input: ClientInput, options: NewClientOptions = {}, db: Connection = this.scope.db): Promise<ClientRow> {
    this.scope.requireEditable();
    const client = checkClient(input, this.scope.today(), this.scope.words, this.scope.school);
    const id = ulid(this.scope.clock);
    const key = await this.scope.vault.newClientKey(id);
    return transaction(db, async (tx) => {
      await this.requireSchool(tx, client.school_id);
      await this.requirePartner(tx, client.partner_id);
      const today = this.scope.today();
      await tx.run(
        "INSERT INTO clients (id, title_before, first_name, last_name, title_after, birth_date, phone, email, address, guardian_name, guardian_relation, guardian_phone, guardian_email, partner_id, status, created_at, key_wrapped, demo, reminders, reminder_lang, informed_on, sms_reminders, school_id, class_name, area, informed_how, consent_on) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'active', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        [
          id,
          ...this.personColumns(client),
          client.partner_id,
          this.scope.stamp(),
          key,
          options.sample === true ? 1 : 0,
          client.reminders,
          client.reminder_lang,
          client.informed_on,
          client.sms_reminders,
          client.school_id,
          client.class_name,
          client.area,
          client.informed_on !== null ? "onsite" : (options.informedHow ?? ""),
          client.reminders === 1 || client.sms_reminders === 1 ? today : null,
        ],
      );
      if (client.partner_id !== null) {
        await tx.run("UPDATE clients SET partner_id = ? WHERE id = ? AND partner_id IS NULL", [id, client.partner_id]);
      }
      await this.saveGuardians(tx, id, client);
      await this.scope.log("client.create", id, "", tx);
      const [row] = await tx.all<ClientRow>(BY_ID, [id]);
      return row!;
    });
  }

  async update(id: string, input: ClientInput): Promise<ClientRow> {
    this.scope.requireEditable();
    const client = checkClient(input, this.scope.today(), this.scope.words, this.scope.school);
    if (client.partner_id === id) throw new FieldError("partner_id", clientCardTexts.ownPartner);
    return transaction(this.scope.db, async (tx) => {
      const stored = await this.client(id, tx);
      if (stored === null) throw new FieldError("client_id", clientCardTexts.missing(this.noun));
      await this.requireSchool(tx, client.school_id);
      await this.requirePartner(tx, client.partner_id);
      const consentChanged = stored.reminders !== client.reminders || stored.sms_reminders !== client.sms_reminders;
      const informedChanged = stored.informed_on !== client.informed_on;
      await tx.run(
        "UPDATE clients SET title_before = ?, first_name = ?, last_name = ?, title_after = ?, birth_date = ?, phone = ?, email = ?, address = ?, guardian_name = ?, guardian_relation = ?, guardian_phone = ?, guardian_email = ?, partner_id = ?, reminders = ?, reminder_lang = ?, informed_on = ?, sms_reminders = ?, school_id = ?, class_name = ?, area = ?, consent_on = ?, informed_how = ? WHERE id = ?",
        [
          ...this.personColumns(client),
          client.partner_id,
          client.reminders,
          client.reminder_lang,
          client.informed_on,
          client.sms_reminders,
          client.school_id,
          client.class_name,
          client.area,
          consentChanged ? this.scope.today() : stored.consent_on,
          informedChanged ? (client.informed_on === null ? "" : "onsite") : stored.informed_how,
          id,
        ],
      );
      await this.saveGuardians(tx, id, client);
      await this.scope.log("client.update", id, "", tx);
      const [row] = await tx.all<ClientRow>(BY_ID, [id]);
      return row!;
    });
  }

  async close(id: string, reason: string, date: string = this.scope.today()): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      await this.requireClient(tx, id);
      const [planned] = await tx.all(
        "SELECT 1 FROM appointments WHERE (client_id = ? OR partner_id = ?) AND status = 'planned' AND start >= ? LIMIT 1",
        [id, id, this.scope.stamp()],
      );
      if (planned !== undefined) throw new FieldError("appointments", clientCardTexts.plannedAhead(this.noun));
      await tx.run("UPDATE clients SET status = 'closed', closed_at = ?, closing_reason = ? WHERE id = ?", [
        date,
        reason.trim(),
        id,
      ]);
      await this.scope.log("client.close", id, reason.trim(), tx);
    });
  }

  async reopen(id: string): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      await this.requireClient(tx, id);
      await tx.run("UPDATE clients SET status = 'active', closed_at = NULL, closing_reason = '' WHERE id = ?", [id]);
      await this.scope.log("client.reopen", id, "", tx);
    });
  }

  /** Why the client cannot be deleted now, for asking before the user confirms; empty when it can. */
  async deletionRefusal(id: string): Promise<string> {
    const period = await this.retention.check(id);
    if (period.state === "running" || period.state === "soon") return period.warning;
    if (period.state === "none" && (await this.hasNotes(this.scope.db, id))) return clientCardTexts.hasNotes(this.noun);
    return "";
  }

  /** Deletes a client whose documentation need not be kept any longer; the journal keeps its entries without the client. */
  async delete(id: string): Promise<void> {
    this.scope.requireEditable();
    await this.requireClient(this.scope.db, id);
    const period = await this.retention.check(id);
    if (period.state === "running" || period.state === "soon") throw new FieldError("retention", period.warning);
    const periodEnd = period.state === "ended" ? period.until : null;
    await transaction(this.scope.db, async (tx) => {
      if (period.state === "none" && (await this.hasNotes(tx, id))) throw new FieldError("retention", clientCardTexts.hasNotes(this.noun));
      const [joint] = await tx.all<{ n: number }>(
        "SELECT count(*) AS n FROM notes WHERE client_id = ? AND joint_id IS NOT NULL",
        [id],
      );
      await tx.run("UPDATE invoices SET client_id = NULL WHERE client_id = ?", [id]);
      await tx.run("DELETE FROM clients WHERE id = ?", [id]);
      await tx.run("UPDATE journal SET client_id = NULL WHERE client_id = ?", [id]);
      const detail = periodEnd === null ? clientCardTexts.noActivity : clientCardTexts.retentionEnded(slovakDate(periodEnd));
      const jointCount = joint?.n ?? 0;
      await this.scope.log("client.delete", null, jointCount > 0 ? detail + clientCardTexts.jointLeft(jointCount) : detail, tx);
    });
  }

  private async hasNotes(db: Connection, id: string): Promise<boolean> {
    const [note] = await db.all("SELECT 1 FROM notes WHERE client_id = ? LIMIT 1", [id]);
    return note !== undefined;
  }

  /** Moves the client's last contact forward to `date`, never back. */
  async touchContact(clientId: string, date: string, db: Connection = this.scope.db): Promise<void> {
    await db.run("UPDATE clients SET last_contact = ? WHERE id = ? AND (last_contact IS NULL OR last_contact < ?)", [
      date,
      clientId,
      date,
    ]);
  }

  /** Active clients with current guardians who have come of age and were not yet decided about. */
  adulthoodDue(): Promise<(ClientRow & { due: string })[]> {
    return adulthoodDue(this.scope);
  }

  decideAdulthood(clientId: string, decision: AdulthoodDecision): Promise<void> {
    return decideAdulthood(this.scope, this, clientId, decision);
  }

  /** The client, or the field error that names it missing. */
  async requireClient(db: Connection, id: string): Promise<ClientRow> {
    const client = await this.client(id, db);
    if (client === null) throw new FieldError("client_id", clientCardTexts.missing(this.noun));
    return client;
  }

  private personColumns(client: CheckedClient) {
    return [
      client.title_before,
      client.first_name,
      client.last_name,
      client.title_after,
      client.birth_date,
      client.phone,
      client.email,
      client.address,
      client.guardian_name,
      client.guardian_relation,
      client.guardian_phone,
      client.guardian_email,
    ];
  }

  private async saveGuardians(tx: Connection, id: string, client: CheckedClient): Promise<void> {
    if (client.guardians === null) await saveLegacyGuardian(this.scope, tx, id, client);
    else await replaceGuardians(this.scope, tx, id, client.guardians);
  }

  private async requireSchool(tx: Connection, schoolId: string | null): Promise<void> {
    if (schoolId === null) return;
    const [school] = await tx.all("SELECT 1 FROM schools WHERE id = ?", [schoolId]);
    if (school === undefined) throw new FieldError("school_id", clientCardTexts.noSchool);
  }

  private async requirePartner(tx: Connection, partnerId: string | null): Promise<void> {
    if (partnerId === null) return;
    const [partner] = await tx.all("SELECT 1 FROM clients WHERE id = ?", [partnerId]);
    if (partner === undefined) throw new FieldError("partner_id", clientCardTexts.missing(this.noun));
  }
}
