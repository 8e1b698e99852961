// Carrying clients, appointments and records over from other programs. Each
// import is checked as a whole first and written in one transaction, so a
// fault leaves nothing half imported.
import type { ClientInput } from "./clients/client-input";
import type { Clients } from "./clients/clients";
import { transaction, type Connection } from "./connection";
import { FieldError } from "./errors";
import { ulid } from "./ids";
import { isDate } from "./local-time";
import type { Notes } from "./notes/notes";
import type { PracticeScope } from "./scope";
import { NOTE_KINDS, type NoteKind } from "./vocabulary";

export const importTexts = {
  recordDate: "Každý záznam potrebuje dátum.",
  start: "Zadajte dátum a čas.",
  minutes: "Dĺžku zadajte od 5 do 600 minút.",
};

/** A client the other program knew, named in the import by its key. */
export interface ImportedClient {
  readonly key: string;
  readonly first_name: string;
  readonly last_name: string;
  readonly guardian_name?: string;
  readonly guardian_relation?: string;
  readonly informed_on?: string | null;
  /** The other program recorded that the client was informed, without saying when. */
  readonly consent?: boolean;
}

export interface ImportedAppointment {
  /** Links the records of this session to it. */
  readonly key?: string;
  /** The id of a client here, or the key of an imported client. */
  readonly client: string;
  readonly start: string;
  readonly minutes: number;
  readonly done: boolean;
  readonly place?: string;
}

export interface ImportedRecord {
  readonly client: string;
  readonly kind: NoteKind;
  readonly date: string;
  readonly text: string;
  /** The key of the imported appointment the record belongs to. */
  readonly appointment?: string;
}

/** What an import of records wrote. */
export interface ImportedNotes {
  /** The id of each new client, by the key the import named it with. */
  readonly clients: ReadonlyMap<string, string>;
  /** The new note of each record, in the batch's order. */
  readonly notes: readonly string[];
}

export interface RecordsImport {
  readonly clients: readonly ImportedClient[];
  readonly appointments: readonly ImportedAppointment[];
  readonly records: readonly ImportedRecord[];
}

const STAMP = /^\d{4}-\d{2}-\d{2}T([01]\d|2[0-3]):[0-5]\d$/;

function checkAppointment(appointment: ImportedAppointment): void {
  if (!STAMP.test(appointment.start) || !isDate(appointment.start.slice(0, 10))) {
    throw new FieldError("start", importTexts.start);
  }
  if (!Number.isInteger(appointment.minutes) || appointment.minutes < 5 || appointment.minutes > 600) {
    throw new FieldError("minutes", importTexts.minutes);
  }
}

export class Imports {
  constructor(
    private readonly scope: PracticeScope,
    private readonly clients: Clients,
    private readonly notes: Notes,
  ) {}

  /** Creates every client of the list, or none; resolves with the count. */
  async importClients(list: readonly ClientInput[]): Promise<number> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      for (const input of list) await this.clients.create(input, {}, tx);
      await this.scope.log("import.clients", null, `${list.length} ${this.scope.words.many.gen}`, tx);
    });
    return list.length;
  }

  async importAppointments(newClients: readonly ImportedClient[], appointments: readonly ImportedAppointment[]): Promise<number> {
    this.scope.requireEditable();
    appointments.forEach(checkAppointment);
    await transaction(this.scope.db, async (tx) => {
      const ids = await this.createClients(tx, newClients);
      await this.insertAppointments(tx, ids, appointments);
      await this.scope.log("import.appointments", null, `${appointments.length} termínov${newCount(newClients.length)}`, tx);
    });
    return appointments.length;
  }

  /** Records become finished notes, tied to the imported session with the same key; resolves with their count. */
  async importRecords(batch: RecordsImport): Promise<number> {
    return (await this.importRecordNotes(batch)).notes.length;
  }

  /** As `importRecords`; resolves with the id of every new client by its key, and the new note of each record in order. */
  async importRecordNotes(batch: RecordsImport): Promise<ImportedNotes> {
    this.scope.requireEditable();
    batch.appointments.forEach(checkAppointment);
    for (const record of batch.records) {
      if (!isDate(record.date)) throw new FieldError("records", importTexts.recordDate);
      if (!NOTE_KINDS.includes(record.kind)) throw new FieldError("records", importTexts.recordDate);
    }
    return transaction(this.scope.db, async (tx) => {
      const clients = await this.createClients(tx, batch.clients);
      const sessions = await this.insertAppointments(tx, clients, batch.appointments);
      const notes: string[] = [];
      for (const record of batch.records) {
        const note = await this.notes.insertImported(tx, {
          client_id: await this.clientId(tx, clients, record.client),
          appointment_id: record.appointment === undefined ? null : (sessions.get(record.appointment) ?? null),
          kind: record.kind,
          date: record.date,
          text: record.text,
        });
        notes.push(note);
      }
      const appointments = batch.appointments.length > 0 ? `, ${batch.appointments.length} termínov` : "";
      const detail = `${batch.records.length} záznamov${appointments}${newCount(batch.clients.length)}`;
      await this.scope.log("import.notes", null, detail, tx);
      return { clients, notes };
    });
  }

  private async createClients(tx: Connection, clients: readonly ImportedClient[]): Promise<Map<string, string>> {
    const ids = new Map<string, string>();
    for (const imported of clients) {
      if (ids.has(imported.key)) continue;
      const input: ClientInput = {
        first_name: imported.first_name,
        last_name: imported.last_name,
        guardian_name: imported.guardian_name ?? "",
        guardian_relation: imported.guardian_relation ?? "",
        informed_on: imported.informed_on ?? null,
      };
      const informedHow = imported.consent === true && (imported.informed_on ?? null) === null ? { informedHow: "lumeko" } : {};
      ids.set(imported.key, (await this.clients.create(input, informedHow, tx)).id);
    }
    return ids;
  }

  private async insertAppointments(
    tx: Connection,
    ids: ReadonlyMap<string, string>,
    appointments: readonly ImportedAppointment[],
  ): Promise<Map<string, string>> {
    const sessions = new Map<string, string>();
    for (const appointment of appointments) {
      const id = ulid(this.scope.clock);
      const clientId = await this.clientId(tx, ids, appointment.client);
      await tx.run(
        "INSERT INTO appointments (id, client_id, start, minutes, kind, place, status, price_cents, created_at) VALUES (?, ?, ?, ?, 'individual', ?, ?, 0, ?)",
        [id, clientId, appointment.start, appointment.minutes, appointment.place ?? "", appointment.done ? "done" : "planned", this.scope.stamp()],
      );
      if (appointment.done) await this.clients.touchContact(clientId, appointment.start.slice(0, 10), tx);
      if (appointment.key !== undefined) sessions.set(appointment.key, id);
    }
    return sessions;
  }

  private async clientId(tx: Connection, ids: ReadonlyMap<string, string>, reference: string): Promise<string> {
    const created = ids.get(reference);
    if (created !== undefined) return created;
    return (await this.clients.requireClient(tx, reference)).id;
  }
}

const newCount = (count: number) => (count > 0 ? `, ${count} nových klientov` : "");
