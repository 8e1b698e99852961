// Restriction of processing: a client who asked for erasure while the law
// still requires the documentation is hidden everywhere in the program (the
// backups still hold it) until the period ends, unless opened for the
// session with a reason that the journal keeps.
import { transaction } from "../connection";
import { FieldError } from "../errors";
import type { Connection } from "../connection";
import { slovakDate } from "./record-dates";
import type { RecordsScope } from "./records-scope";
import type { Retentions } from "./retention";
import type { Retention } from "./retention-rule";

export const privacyTexts = {
  planned: "Klient má naplánované termíny – najprv ich zrušte.",
  restricted: (date: string) => `žiadosť o výmaz – obmedzené spracúvanie (čl. 18 GDPR) do ${date}`,
  openReasonPrivate: "Uveďte dôvod otvorenia (napr. žiadosť súdu, výpis podľa § 15).",
  openReasonOther: "Uveďte dôvod otvorenia (napr. žiadosť súdu, žiadosť o výpis).",
  liftReason: "Uveďte dôvod.",
  noRetentionBasis: "Uveďte, prečo sa na klienta lehota nevzťahuje (napr. koučing – nejde o psychologickú činnosť).",
  noRetentionOn: (basis: string) => `bez zákonnej lehoty: ${basis}`,
  noRetentionOff: "zákonná lehota platí",
  eraseNoActivity: "bez poskytnutej činnosti",
  eraseNoPeriod: "zákon lehotu neukladá",
  erasePeriodEnded: (date: string) => `lehota skončila ${date}`,
  eraseTooEarly: (date: string) => `Dokumentáciu treba uchovávať do ${date} – výmaz až potom.`,
};

export type ErasureAnswer =
  | { readonly action: "erase"; readonly reason: string }
  | { readonly action: "restrict"; readonly until: string; readonly explanation: string };

export interface RestrictedClient {
  readonly client_id: string;
  readonly first_name: string;
  readonly last_name: string;
  readonly restricted_since: string;
  readonly restricted_reason: string;
  readonly request_id: string | null;
  readonly notified: string;
}

export interface PrivacyRow {
  readonly restricted_since: string | null;
  readonly restricted_reason: string;
  readonly no_retention: number;
  readonly no_retention_basis: string;
}

export type DueStage = "ended" | "30" | "90";

const RESTRICTED_IDS = "SELECT client_id FROM client_privacy WHERE restricted_since IS NOT NULL";
const ENSURE_ROW = "INSERT INTO client_privacy (client_id) VALUES (?) ON CONFLICT(client_id) DO NOTHING";

export class Privacy {
  private restrictedIds = new Set<string>();
  // Opened for this session only: never stored, so a restart hides them again.
  private readonly openedIds = new Set<string>();

  constructor(
    private readonly scope: RecordsScope,
    private readonly retentions: Retentions,
  ) {}

  /** Reads which clients are restricted; after a restore or synchronisation too. */
  async load(db: Connection = this.scope.db): Promise<void> {
    this.restrictedIds = new Set((await db.all<{ client_id: string }>(RESTRICTED_IDS)).map((row) => row.client_id));
  }

  /** Whether the restriction hides the client now. */
  hides(clientId: string): boolean {
    return this.restrictedIds.has(clientId) && !this.openedIds.has(clientId);
  }

  isOpened(clientId: string): boolean {
    return this.openedIds.has(clientId);
  }

  async row(clientId: string): Promise<PrivacyRow | null> {
    const [row] = await this.scope.db.all<PrivacyRow>(
      "SELECT restricted_since, restricted_reason, no_retention, no_retention_basis FROM client_privacy WHERE client_id = ?",
      [clientId],
    );
    return row ?? null;
  }

  async restricted(): Promise<RestrictedClient[]> {
    return this.scope.db.all<RestrictedClient>(
      `SELECT p.client_id, c.first_name, c.last_name, p.restricted_since, p.restricted_reason, p.request_id, p.notified
        FROM client_privacy AS p JOIN clients AS c ON c.id = p.client_id
        WHERE p.restricted_since IS NOT NULL ORDER BY p.restricted_since, c.last_name`,
    );
  }

  async setNoRetention(clientId: string, flag: boolean, basis: string): Promise<void> {
    this.scope.requireEditable();
    const why = basis.trim();
    if (flag && why === "") throw new FieldError("basis", privacyTexts.noRetentionBasis);
    await transaction(this.scope.db, async (tx) => {
      await this.scope.clients.requireClient(tx, clientId);
      await tx.run(ENSURE_ROW, [clientId]);
      await tx.run("UPDATE client_privacy SET no_retention = ?, no_retention_basis = ? WHERE client_id = ?", [
        flag ? 1 : 0,
        flag ? why : "",
        clientId,
      ]);
      const detail = flag ? privacyTexts.noRetentionOn(why) : privacyTexts.noRetentionOff;
      await this.scope.log("privacy.no-retention", clientId, detail, tx);
    });
  }

  /** The answer to an erasure request: erase now, or restrict processing until the period ends. */
  async requestErasure(clientId: string, requestId: string | null): Promise<ErasureAnswer> {
    this.scope.requireEditable();
    const retention = await this.retentions.retentionOf(clientId);
    const erasable = this.erasableReason(retention, await this.row(clientId));
    if (erasable !== null) return { action: "erase", reason: erasable };
    const until = retention.until!;
    const client = await transaction(this.scope.db, async (tx) => {
      const client = await this.scope.clients.requireClient(tx, clientId);
      const [planned] = await tx.all(
        "SELECT 1 FROM appointments WHERE (client_id = ? OR partner_id = ?) AND status = 'planned' AND start >= ? LIMIT 1",
        [clientId, clientId, `${this.scope.today()}T00:00`],
      );
      if (planned !== undefined) throw new FieldError("appointments", privacyTexts.planned);
      await tx.run("UPDATE clients SET reminders = 0, sms_reminders = 0 WHERE id = ?", [clientId]);
      await tx.run(ENSURE_ROW, [clientId]);
      await tx.run(
        "UPDATE client_privacy SET restricted_since = ?, restricted_reason = ?, request_id = ?, notified = '' WHERE client_id = ?",
        [this.scope.today(), privacyTexts.restricted(slovakDate(until)), requestId, clientId],
      );
      await this.scope.log("privacy.restrict", clientId, privacyTexts.restricted(slovakDate(until)), tx);
      return client;
    });
    await this.load();
    return { action: "restrict", until, explanation: this.explanation(`${client.first_name} ${client.last_name}`.trim(), until) };
  }

  private erasableReason(retention: Retention, row: PrivacyRow | null): string | null {
    if (retention.state === "none") return privacyTexts.eraseNoActivity;
    if (retention.state !== "ended") return null;
    if (row?.no_retention === 1) return privacyTexts.eraseNoPeriod;
    return privacyTexts.erasePeriodEnded(slovakDate(retention.until!));
  }

  // The letter to the requester; a coaching practice writes its own.
  private explanation(name: string, until: string): string {
    if (this.scope.coach) return "";
    const date = slovakDate(until);
    const keeping = this.scope.school
      ? `ďakujem za vašu žiadosť o vymazanie osobných údajov. Dokumentáciu o poskytovaní odbornej starostlivosti treba uchovávať do ${date} (registratúrny plán; osobný spis dieťaťa – § 7 ods. 2 písm. e) vyhlášky č. 339/2023 Z. z.), preto ju zatiaľ vymazať nemôžem.`
      : `ďakujem za vašu žiadosť o vymazanie osobných údajov. Dokumentáciu o psychologickej činnosti mi zákon ukladá uchovávať do ${date} (zákon č. 242/2025 Z. z.; čl. 17 ods. 3 písm. b) GDPR), preto ju zatiaľ vymazať nemôžem.`;
    return [
      `Vážená/ý ${name},`,
      "",
      keeping,
      "",
      "Odo dnes je spracúvanie vašich údajov obmedzené (čl. 18 GDPR): údaje len uchovávam zašifrované, nepoužívam ich, nezobrazujú sa v programe a neposielam vám pripomienky. Otvoriť ich môžem len z dôvodu, ktorý ukladá zákon (napr. vaša žiadosť o výpis), a každé otvorenie sa zaznamená.",
      "",
      `Po ${date} dokumentáciu zlikvidujem – zahodím kľúč, ktorým je zašifrovaná, takže nebude čitateľná nikde, ani v zálohách.`,
    ].join("\n");
  }

  /** Shows a restricted client for this session; the reason goes to the journal. */
  async open(clientId: string, reason: string): Promise<void> {
    this.scope.requireEditable();
    const why = reason.trim();
    if (why === "") {
      throw new FieldError("reason", this.scope.mode === "private" && !this.scope.coach ? privacyTexts.openReasonPrivate : privacyTexts.openReasonOther);
    }
    this.openedIds.add(clientId);
    await this.scope.log("privacy.open", clientId, why);
  }

  close(clientId: string): void {
    this.openedIds.delete(clientId);
  }

  async lift(clientId: string, reason: string): Promise<void> {
    this.scope.requireEditable();
    const why = reason.trim();
    if (why === "") throw new FieldError("reason", privacyTexts.liftReason);
    await transaction(this.scope.db, async (tx) => {
      await tx.run(
        "UPDATE client_privacy SET restricted_since = NULL, restricted_reason = '', request_id = NULL, notified = '' WHERE client_id = ?",
        [clientId],
      );
      await this.scope.log("privacy.lift", clientId, why, tx);
    });
    this.openedIds.delete(clientId);
    await this.load();
  }

  /** Erases a client whose period has ended (or never began), treating it as opened. */
  async erase(clientId: string): Promise<void> {
    this.scope.requireEditable();
    const retention = await this.retentions.retentionOf(clientId);
    if (retention.state !== "ended" && retention.state !== "none") {
      throw new FieldError("retention", privacyTexts.eraseTooEarly(slovakDate(retention.until!)));
    }
    this.openedIds.add(clientId);
    try {
      await this.scope.clients.delete(clientId);
    } finally {
      this.openedIds.delete(clientId);
      await this.load();
    }
  }

  /** Restricted clients whose period reached a new stage since last reported; each stage is reported once. */
  async due(): Promise<{ client: RestrictedClient; stage: DueStage; until: string | null }[]> {
    if (this.scope.inspection !== null) return [];
    const reported = [];
    for (const client of await this.restricted()) {
      const retention = await this.retentions.retentionOf(client.client_id);
      const stage = stageOf(retention);
      if (stage === null || stage === client.notified) continue;
      await this.scope.db.run("UPDATE client_privacy SET notified = ? WHERE client_id = ?", [stage, client.client_id]);
      reported.push({ client, stage, until: retention.until });
    }
    return reported;
  }
}

function stageOf(retention: Retention): DueStage | null {
  if (retention.state === "ended") return "ended";
  if (retention.daysLeft === null) return null;
  if (retention.daysLeft <= 30) return "30";
  return retention.daysLeft <= 90 ? "90" : null;
}
