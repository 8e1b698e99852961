// Each client's retention period as the practice shows it: the state, the
// list of periods ending soon, extensions, and the rule client deletion asks.
import { transaction } from "../connection";
import { FieldError } from "../errors";
import { isDate } from "../local-time";
import type { RetentionCheck, RetentionRule } from "../clients/clients";
import type { RecordsScope } from "./records-scope";
import { slovakDate } from "./record-dates";
import { erasureWarning, retentionOf, type Retention, type RetentionFacts, type RetentionPolicy } from "./retention-rule";

export const retentionTexts = {
  reason: "Uveďte dôvod dlhšieho uchovania.",
  future: "Dátum musí byť v budúcnosti.",
};

const FACTS = `SELECT c.id, c.first_name, c.last_name, c.last_contact, c.retention_extended_until, c.retention_reason,
    coalesce(p.no_retention, 0) AS no_retention
  FROM clients AS c LEFT JOIN client_privacy AS p ON p.client_id = c.id`;

interface FactsRow extends RetentionFacts {
  readonly id: string;
  readonly first_name: string;
  readonly last_name: string;
  readonly retention_reason: string;
}

export interface DueRetention extends Retention {
  readonly clientId: string;
  readonly name: string;
}

export class Retentions implements RetentionRule {
  constructor(private readonly scope: RecordsScope) {}

  get policy(): RetentionPolicy {
    const settings = this.scope.current;
    return {
      mode: this.scope.mode,
      coach: this.scope.coach,
      schoolYears: settings.school_retention_years,
      coachYears: settings.coach_retention_years,
    };
  }

  async retentionOf(clientId: string): Promise<Retention> {
    const [row] = await this.scope.db.all<FactsRow>(`${FACTS} WHERE c.id = ?`, [clientId]);
    if (row === undefined) return { state: "none", until: null, daysLeft: null };
    return retentionOf(row, this.policy, this.scope.today());
  }

  /** Visible clients whose period ends within 90 days or has ended, soonest first. */
  async due(): Promise<DueRetention[]> {
    const rows = await this.scope.db.all<FactsRow>(FACTS);
    const policy = this.policy;
    const today = this.scope.today();
    return rows
      .filter((row) => this.scope.isVisible(row.id))
      .map((row) => ({ clientId: row.id, name: `${row.first_name} ${row.last_name}`.trim(), ...retentionOf(row, policy, today) }))
      .filter((due) => due.state === "soon" || due.state === "ended")
      .sort((a, b) => (a.until ?? "").localeCompare(b.until ?? ""));
  }

  async extend(clientId: string, until: string, reason: string): Promise<void> {
    this.scope.requireEditable();
    const why = reason.trim();
    if (why === "") throw new FieldError("reason", retentionTexts.reason);
    if (!isDate(until) || until <= this.scope.today()) throw new FieldError("until", retentionTexts.future);
    await transaction(this.scope.db, async (tx) => {
      await this.scope.clients.requireClient(tx, clientId);
      await tx.run("UPDATE clients SET retention_extended_until = ?, retention_reason = ? WHERE id = ?", [until, why, clientId]);
      await this.scope.log("retention.extend", clientId, `${slovakDate(until)}: ${why}`, tx);
    });
  }

  /** Why the client's documentation cannot be erased yet; empty when it can. */
  async erasureWarning(clientId: string): Promise<string> {
    return erasureWarning(await this.retentionOf(clientId), this.policy);
  }

  async check(clientId: string): Promise<RetentionCheck> {
    const retention = await this.retentionOf(clientId);
    return { state: retention.state, until: retention.until, warning: erasureWarning(retention, this.policy) };
  }

  /** Findings for the completeness overview: periods ending soon or ended. */
  async findings() {
    return (await this.due()).map((due) => ({ kind: "retention" as const, clientId: due.clientId, date: due.until ?? this.scope.today() }));
  }
}
