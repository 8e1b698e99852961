// The documentation-completeness overview: what is still to be filled in
// about sessions, notes and clients. Findings that need billing, official
// records or school records come from those parts of the program once they
// are there; until then their sources report nothing.
import type { Connection } from "../connection";
import { ageOn } from "../clients/client-input";
import { missingParts } from "../notes/missing-parts";
import type { PracticeScope } from "../scope";
import { FINDING_KINDS, type Finding } from "./findings";

/** A source of findings that another part of the program owns (billing, retention, group activities). */
export type FindingSource = (db: Connection) => Promise<Finding[]>;

interface AppointmentRow {
  id: string;
  client_id: string;
  partner_id: string | null;
  start: string;
  minutes: number;
  kind: string;
}

interface ClientFacts {
  id: string;
  birth_date: string | null;
  address: string;
  phone: string | null;
  guardian_name: string;
  informed_on: string | null;
  school_id: string | null;
  class_name: string;
  last_contact: string | null;
  created_at: string;
  activity: string | null;
  anamnesis: number;
  plan_or_closing: number;
  counted_sessions: number;
}

const PLANNED_PAST = "SELECT id, client_id, partner_id, start, minutes, kind FROM appointments WHERE status = 'planned' AND start <= ?";

const DONE_WITHOUT_NOTE = `SELECT a.id, a.client_id, a.partner_id, a.start, a.minutes, a.kind FROM appointments AS a
  WHERE a.status = 'done'
    AND NOT EXISTS (SELECT 1 FROM notes AS n WHERE n.appointment_id = a.id AND (? = 0 OR n.kind = 'note'))
    AND NOT EXISTS (SELECT 1 FROM notes AS n WHERE n.client_id IN (a.client_id, a.partner_id)
      AND n.date = substr(a.start, 1, 10) AND (? = 0 OR n.kind = 'note'))`;

const CLIENT_FACTS = `SELECT c.id, c.birth_date, c.address, c.phone, c.guardian_name, c.informed_on, c.school_id, c.class_name,
    c.last_contact, c.created_at,
    coalesce((SELECT max(substr(start, 1, 10)) FROM appointments WHERE client_id = c.id AND status = 'done'),
             (SELECT max(date) FROM notes WHERE client_id = c.id)) AS activity,
    EXISTS (SELECT 1 FROM notes WHERE client_id = c.id AND kind = 'anamnesis') AS anamnesis,
    EXISTS (SELECT 1 FROM notes WHERE client_id = c.id AND kind IN ('plan', 'closing')) AS plan_or_closing,
    (SELECT count(*) FROM appointments WHERE client_id = c.id AND status = 'done'
       AND kind NOT IN ('parent', 'teacher', 'conciliar', 'ivp')) AS counted_sessions
  FROM clients AS c`;

// Closed clients count too; a note of an older key generation counts once that generation is restored.
const FINISHED_NOTES = `SELECT n.id, n.client_id, n.appointment_id, n.kind, n.date, n.sealed,
    EXISTS (SELECT 1 FROM note_closings WHERE note_id = n.id) AS acknowledged,
    EXISTS (SELECT 1 FROM appointments AS a WHERE a.status <> 'cancelled' AND substr(a.start, 1, 10) = n.date
      AND (a.client_id IN (n.client_id, (SELECT partner_id FROM clients WHERE id = n.client_id)) OR a.partner_id = n.client_id))
      AS session_that_day
  FROM notes AS n WHERE n.finished = 1
    AND (n.key_gen = 0 OR EXISTS (SELECT 1 FROM old_keys AS k WHERE k.owner_id = n.client_id AND k.gen = n.key_gen AND k.wrap_gen = 0))`;

const TAIL_LENGTH = 40;

function addMinutes(stamp: string, minutes: number): string {
  const [date, time] = stamp.split("T") as [string, string];
  const moment = new Date(`${date}T${time}:00Z`);
  return new Date(moment.getTime() + minutes * 60_000).toISOString().slice(0, 16);
}

export class Completeness {
  /** Sources of the findings about group activities, payments and retention. */
  readonly sources: FindingSource[] = [];
  // Opening a note is costly: its missing parts are remembered while its text and link stay the same.
  private readonly noteCache = new Map<string, { signature: string; missing: string[] }>();

  constructor(private readonly scope: PracticeScope) {}

  async findings(): Promise<Finding[]> {
    const db = this.scope.db;
    const found: Finding[] = [
      ...(await this.pastPlanned(db)),
      ...(await this.sessionsWithoutNote(db)),
      ...(await this.unfinishedNotes(db)),
      ...(await this.incompleteNotes(db)),
      ...(await this.clientData(db)),
    ];
    for (const source of this.sources) found.push(...(await source(db)));
    const order = (finding: Finding) => FINDING_KINDS.indexOf(finding.kind);
    return found
      .filter((finding) => finding.clientId === null || this.scope.isVisible(finding.clientId))
      .sort((a, b) => order(a) - order(b) || a.date.localeCompare(b.date));
  }

  private async pastPlanned(db: Connection): Promise<Finding[]> {
    const now = this.scope.stamp();
    const rows = await db.all<AppointmentRow>(PLANNED_PAST, [now]);
    return rows
      .filter((row) => addMinutes(row.start, row.minutes) <= now)
      .map((row) => ({ kind: "appointment-outcome", clientId: row.client_id, date: row.start.slice(0, 10), appointmentId: row.id }));
  }

  private async sessionsWithoutNote(db: Connection): Promise<Finding[]> {
    const onlySessionNotes = this.scope.mode === "private" ? 1 : 0;
    const rows = await db.all<AppointmentRow>(DONE_WITHOUT_NOTE, [onlySessionNotes, onlySessionNotes]);
    return rows.map((row) => ({ kind: "note-missing", clientId: row.client_id, date: row.start.slice(0, 10), appointmentId: row.id }));
  }

  private async unfinishedNotes(db: Connection): Promise<Finding[]> {
    const rows = await db.all<{ id: string; client_id: string; date: string }>(
      "SELECT id, client_id, date FROM notes WHERE finished = 0",
    );
    return rows.map((row) => ({ kind: "note-unfinished", clientId: row.client_id, date: row.date, noteId: row.id }));
  }

  private async incompleteNotes(db: Connection): Promise<Finding[]> {
    if (!(await this.scope.vault.status()).unlocked) return [];
    const rows = await db.all<{
      id: string;
      client_id: string;
      appointment_id: string | null;
      kind: "note" | "anamnesis" | "plan" | "closing";
      date: string;
      sealed: string;
      acknowledged: number;
      session_that_day: number;
    }>(FINISHED_NOTES);
    const findings: Finding[] = [];
    for (const row of rows) {
      const tied = row.appointment_id !== null || row.session_that_day === 1;
      const signature = `${row.sealed.slice(-TAIL_LENGTH)}|${tied}`;
      let cached = this.noteCache.get(row.id);
      if (cached?.signature !== signature) {
        const text = await this.scope.sealed.open(db, { table: "clients", id: row.client_id }, row.kind, row.id, row.sealed);
        cached = { signature, missing: await missingParts(this.scope, db, { ...row, text }) };
        this.noteCache.set(row.id, cached);
      }
      if (cached.missing.length === 0) continue;
      findings.push({
        kind: "note-incomplete",
        clientId: row.client_id,
        date: row.date,
        noteId: row.id,
        missing: cached.missing,
        acknowledged: row.acknowledged === 1,
      });
    }
    return findings;
  }

  private async clientData(db: Connection): Promise<Finding[]> {
    const findings: Finding[] = [];
    for (const client of await db.all<ClientFacts>(CLIENT_FACTS)) {
      if (client.activity === null) continue;
      const missing = this.missingData(client);
      if (missing.length > 0) findings.push({ kind: "client-data", clientId: client.id, date: client.activity, missing });
    }
    return findings;
  }

  private missingData(client: ClientFacts): string[] {
    const today = this.scope.today();
    const age = client.birth_date === null ? null : ageOn(client.birth_date, today);
    const noGuardian = client.guardian_name === "";
    if (this.scope.mode === "private") {
      const minorAlone = age !== null && age < 18 && noGuardian;
      if (this.scope.coach) return minorAlone ? ["zákonný zástupca"] : [];
      const missing: string[] = [];
      if (client.birth_date === null) missing.push("dátum narodenia");
      if (client.address === "") missing.push("adresa trvalého pobytu");
      if (client.phone === null) missing.push("telefón");
      if (minorAlone) missing.push("zákonný zástupca");
      if (client.informed_on === null) missing.push("poučenie");
      if (client.anamnesis === 0) missing.push("anamnéza");
      return missing;
    }
    const missing: string[] = [];
    if (client.birth_date === null) missing.push("dátum narodenia");
    const earlyAge = this.scope.mode === "cpp" && age !== null && age < 3;
    if (!earlyAge) {
      if (client.school_id === null) missing.push("škola");
      if (client.class_name === "") missing.push("trieda");
    }
    if ((age === null || age < 18) && noGuardian) missing.push("zákonný zástupca");
    const consentsRequired =
      this.scope.mode === "cpp" || client.plan_or_closing === 1 || client.counted_sessions > 2;
    if (consentsRequired) {
      if (client.informed_on === null) missing.push("informovaný súhlas");
      if (client.anamnesis === 0) missing.push(this.scope.mode === "cpp" ? "úvod do odbornej starostlivosti" : "záznam o zaradení");
    }
    return missing;
  }
}
