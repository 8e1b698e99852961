// The waiting list, and the times that cancellations freed.
import { transaction } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import type { PracticeScope } from "../scope";

export const waitlistTexts = {
  note: "Poznámka môže mať najviac 200 znakov.",
};

export interface WaitlistEntry {
  readonly id: string;
  readonly client_id: string;
  readonly note: string;
  readonly created_at: string;
  readonly closed_at: string | null;
  readonly first_name: string;
  readonly last_name: string;
  readonly phone: string | null;
  readonly email: string | null;
}

export interface FreedSlot {
  readonly id: string;
  readonly start: string;
  readonly minutes: number;
  readonly place: string;
  readonly created_at: string;
  readonly offered_to: string | null;
  readonly offered_at: string | null;
  readonly closed: number;
}

const NOTE_LENGTH = 200;

export class Waitlist {
  constructor(private readonly scope: PracticeScope) {}

  /** The client's open entry, or a new one. */
  async add(clientId: string, note = ""): Promise<WaitlistEntry> {
    this.scope.requireEditable();
    if (note.trim().length > NOTE_LENGTH) throw new FieldError("note", waitlistTexts.note);
    return transaction(this.scope.db, async (tx) => {
      const [open] = await tx.all<{ id: string }>("SELECT id FROM waitlist WHERE client_id = ? AND closed_at IS NULL ORDER BY created_at LIMIT 1", [clientId]);
      const id = open?.id ?? ulid(this.scope.clock);
      if (open === undefined) {
        await tx.run("INSERT INTO waitlist (id, client_id, note, created_at) VALUES (?, ?, ?, ?)", [id, clientId, note.trim(), this.scope.stamp()]);
        await this.scope.log("waitlist.add", clientId, note.trim(), tx);
      }
      const [entry] = await tx.all<WaitlistEntry>(`${ENTRIES} WHERE w.id = ?`, [id]);
      return entry!;
    });
  }

  async close(clientId: string): Promise<void> {
    this.scope.requireEditable();
    await this.scope.db.run("UPDATE waitlist SET closed_at = ? WHERE client_id = ? AND closed_at IS NULL", [this.scope.stamp(), clientId]);
  }

  /** Open entries of active, visible clients, oldest first. */
  async list(): Promise<WaitlistEntry[]> {
    const rows = await this.scope.db.all<WaitlistEntry>(`${ENTRIES} WHERE w.closed_at IS NULL AND c.status = 'active' ORDER BY w.created_at`);
    return rows.filter((row) => this.scope.isVisible(row.client_id));
  }

  async waiting(clientId: string): Promise<boolean> {
    const [row] = await this.scope.db.all("SELECT 1 FROM waitlist WHERE client_id = ? AND closed_at IS NULL LIMIT 1", [clientId]);
    return row !== undefined;
  }

  /** Freed slots still open and still ahead. */
  freedSlots(): Promise<FreedSlot[]> {
    return this.scope.db.all<FreedSlot>(
      "SELECT id, start, minutes, place, created_at, offered_to, offered_at, closed FROM freed_slots WHERE closed = 0 AND start > ? ORDER BY start",
      [this.scope.stamp()],
    );
  }

  async closeSlot(id: string): Promise<void> {
    this.scope.requireEditable();
    await this.scope.db.run("UPDATE freed_slots SET closed = 1 WHERE id = ?", [id]);
  }
}

const ENTRIES = `SELECT w.id, w.client_id, w.note, w.created_at, w.closed_at, c.first_name, c.last_name, c.phone, c.email
  FROM waitlist AS w JOIN clients AS c ON c.id = w.client_id`;
