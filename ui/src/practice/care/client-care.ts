// Around a client's care: a pause in the cooperation, clients long absent,
// the client's contact preferences, and the practitioner's workload.
import { addDays, daysBetween, mondayOf } from "../calendar/wall-time";
import { transaction } from "../connection";
import { FieldError } from "../errors";
import type { PracticeScope } from "../scope";
import type { CareSettings } from "./care-settings";
import { careTexts } from "./care-texts";
import { requireClient } from "./client-check";

export interface AbsentClient {
  readonly id: string;
  readonly last: string;
  readonly days: number;
}

export interface Workload {
  readonly day: number;
  readonly week: number;
  readonly dayLimit: number;
  readonly weekLimit: number;
  /** A limit (when set) would be reached or passed by one more session. */
  readonly full: boolean;
}

const ABSENT =
  "SELECT c.id, max(a.start) AS last FROM clients c JOIN appointments a ON (a.client_id = c.id OR a.partner_id = c.id) AND a.status = 'done' " +
  "WHERE c.status = 'active' AND c.paused_on IS NULL " +
  "AND NOT EXISTS (SELECT 1 FROM appointments p WHERE (p.client_id = c.id OR p.partner_id = c.id) AND p.status = 'planned' AND p.start >= ?) " +
  "GROUP BY c.id";

const SESSIONS_BETWEEN =
  "SELECT count(*) AS count FROM appointments WHERE status IN ('planned','done') AND client_id IS NOT NULL AND start >= ? AND start < ? AND id <> ?";

export class ClientCare {
  constructor(private readonly scope: PracticeScope) {}

  async pausedOn(clientId: string): Promise<string | null> {
    return (await requireClient(this.scope, this.scope.db, clientId)).paused_on;
  }

  async pausedClients(): Promise<{ id: string; paused_on: string }[]> {
    const rows = await this.scope.db.all<{ id: string; paused_on: string }>(
      "SELECT id, paused_on FROM clients WHERE paused_on IS NOT NULL ORDER BY paused_on",
    );
    return rows.filter((row) => this.scope.isVisible(row.id));
  }

  async setPaused(clientId: string, paused: boolean): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const client = await requireClient(this.scope, tx, clientId);
      if (paused && client.status !== "active") throw new FieldError("status", careTexts.pauseActive);
      if (paused === (client.paused_on !== null)) return;
      await tx.run("UPDATE clients SET paused_on = ? WHERE id = ?", [paused ? this.scope.today() : null, clientId]);
      await this.scope.log(paused ? "client.pause" : "client.resume", clientId, "", tx);
    });
  }

  /** Active clients, not paused, whose last done session is at least `absent_days` ago and who have nothing planned; longest first. */
  async absent(settings: CareSettings): Promise<AbsentClient[]> {
    if (settings.absent_days === 0) return [];
    const today = this.scope.today();
    const rows = await this.scope.db.all<{ id: string; last: string }>(ABSENT, [today]);
    return rows
      .map((row) => ({ id: row.id, last: row.last.slice(0, 10), days: daysBetween(row.last.slice(0, 10), today) }))
      .filter((row) => row.days >= settings.absent_days && this.scope.isVisible(row.id))
      .sort((a, b) => b.days - a.days);
  }

  async prefs(clientId: string): Promise<string> {
    await requireClient(this.scope, this.scope.db, clientId);
    const [row] = await this.scope.db.all<{ prefs: string }>("SELECT prefs FROM clients WHERE id = ?", [clientId]);
    return row?.prefs ?? "";
  }

  /** Every client's preferences that are not empty. */
  async allPrefs(): Promise<Map<string, string>> {
    const rows = await this.scope.db.all<{ id: string; prefs: string }>("SELECT id, prefs FROM clients WHERE prefs <> ''");
    return new Map(rows.filter((row) => this.scope.isVisible(row.id)).map((row) => [row.id, row.prefs]));
  }

  /** Stores the preferences as given by the client form; an all-empty value is kept as the empty text. */
  async savePrefs(clientId: string, prefs: string): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      await requireClient(this.scope, tx, clientId);
      await tx.run("UPDATE clients SET prefs = ? WHERE id = ?", [prefs, clientId]);
      await this.scope.log("client.prefs", clientId, "", tx);
    });
  }

  /** Sessions on the day and in the week of `start`, leaving out the appointment being edited. */
  async load(settings: CareSettings, start: string, ignoreId = ""): Promise<Workload> {
    const day = start.slice(0, 10);
    const monday = mondayOf(day);
    const count = async (from: string, to: string) =>
      (await this.scope.db.all<{ count: number }>(SESSIONS_BETWEEN, [from, to, ignoreId]))[0]?.count ?? 0;
    const onDay = await count(day, addDays(day, 1));
    const inWeek = await count(monday, addDays(monday, 7));
    const full = (settings.load_day > 0 && onDay >= settings.load_day) || (settings.load_week > 0 && inWeek >= settings.load_week);
    return { day: onDay, week: inWeek, dayLimit: settings.load_day, weekLimit: settings.load_week, full };
  }
}
