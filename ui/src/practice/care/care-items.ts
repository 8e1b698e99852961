// Care items: small dated records around the notes (the card, contacts,
// tasks, quick notes, the personal journal). Each body is JSON sealed for its
// owner: a client's item with the client's key, a practice item (no client)
// with the practice key, always bound to the record id "care-" + item id.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import type { RecordKind } from "../ports";
import { PRACTICE_OWNER, type Owner } from "../sealed";
import type { PracticeScope } from "../scope";
import { careTexts, DELETED_KIND_LABELS } from "./care-texts";

export type CareKind = "card" | "contact" | "task" | "quick" | "journal";

export interface CareRow {
  readonly id: string;
  readonly client_id: string | null;
  readonly kind: CareKind;
  readonly date: string;
  readonly due: string | null;
  readonly priority: number;
  readonly done_at: string | null;
  readonly sealed: string;
  readonly created_at: string;
  readonly updated_at: string;
  readonly key_gen: number;
}

/** An item with its body opened. */
export type CareItem<Body = unknown> = Omit<CareRow, "sealed" | "key_gen"> & { readonly body: Body };

export interface NewItem {
  readonly clientId: string | null;
  readonly kind: CareKind;
  readonly date: string;
  readonly body: unknown;
  readonly due?: string | null;
  readonly priority?: number;
  readonly doneAt?: string | null;
  /** Kept by imports; new items are stamped now. */
  readonly createdAt?: string;
}

export interface ItemChanges {
  readonly body?: unknown;
  readonly date?: string;
  readonly due?: string | null;
  readonly priority?: number;
  readonly doneAt?: string | null;
}

/** Which key seals an item, and under what kind. */
export function itemSealing(clientId: string | null): { owner: Owner; kind: RecordKind } {
  return clientId === null ? { owner: PRACTICE_OWNER, kind: "practice" } : { owner: { table: "clients", id: clientId }, kind: "plan" };
}

export const itemRecordId = (id: string) => `care-${id}`;

const COLUMNS = "id, client_id, kind, date, due, priority, done_at, sealed, created_at, updated_at, key_gen";
const BY_ID = `SELECT ${COLUMNS} FROM care_items WHERE id = ?`;
const INSERT =
  "INSERT INTO care_items (id, client_id, kind, date, due, priority, done_at, sealed, created_at, updated_at, key_gen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)";

export class CareItems {
  constructor(private readonly scope: PracticeScope) {}

  /** Seals the body for the item's owner and inserts the row; the caller holds the transaction and writes the log. */
  async insert(tx: Connection, item: NewItem): Promise<string> {
    const id = ulid(this.scope.clock);
    const stamp = this.scope.stamp();
    const sealed = await this.seal(tx, item.clientId, id, item.body);
    await tx.run(INSERT, [
      id,
      item.clientId,
      item.kind,
      item.date,
      item.due ?? null,
      item.priority ?? 0,
      item.doneAt ?? null,
      sealed,
      item.createdAt ?? stamp,
      stamp,
    ]);
    return id;
  }

  /** Writes the given parts of an item; a new body is sealed again for the same owner. */
  async update(tx: Connection, row: CareRow, changes: ItemChanges): Promise<void> {
    const sealed = changes.body === undefined ? row.sealed : await this.seal(tx, row.client_id, row.id, changes.body);
    await tx.run("UPDATE care_items SET date = ?, due = ?, priority = ?, done_at = ?, sealed = ?, key_gen = ?, updated_at = ? WHERE id = ?", [
      changes.date ?? row.date,
      changes.due === undefined ? row.due : changes.due,
      changes.priority ?? row.priority,
      changes.doneAt === undefined ? row.done_at : changes.doneAt,
      sealed,
      changes.body === undefined ? row.key_gen : 0,
      this.scope.stamp(),
      row.id,
    ]);
  }

  /** Moves an item to another owner: its body is sealed again with the new owner's key. */
  async reown(tx: Connection, row: CareRow, clientId: string | null, changes: ItemChanges = {}): Promise<void> {
    const body = changes.body ?? (await this.open(tx, row));
    const sealed = await this.seal(tx, clientId, row.id, body);
    await tx.run("UPDATE care_items SET client_id = ?, sealed = ?, key_gen = 0 WHERE id = ?", [clientId, sealed, row.id]);
    await this.update(tx, { ...row, client_id: clientId, sealed, key_gen: 0 }, { ...changes, body: undefined });
  }

  /** The stored row of an item the practice may show; otherwise "Záznam neexistuje.". */
  async row(id: string, db: Connection = this.scope.db): Promise<CareRow> {
    const [row] = await db.all<CareRow>(BY_ID, [id]);
    if (row === undefined || (row.client_id !== null && !this.scope.isVisible(row.client_id))) {
      throw new FieldError("item", careTexts.noItem);
    }
    return row;
  }

  async item<Body>(id: string): Promise<CareItem<Body>> {
    return this.opened<Body>(this.scope.db, await this.row(id));
  }

  async body<Body>(id: string): Promise<Body> {
    return (await this.item<Body>(id)).body;
  }

  /**
   * Items of a kind, of one client (an id), of the practice (null) or of
   * everyone (undefined). Items locked by an old key generation and items of
   * clients an inspection hides are left out.
   */
  async list<Body>(kind: CareKind, clientId?: string | null): Promise<CareItem<Body>[]> {
    const rows =
      clientId === undefined
        ? await this.scope.db.all<CareRow>(`SELECT ${COLUMNS} FROM care_items WHERE kind = ? ORDER BY date, created_at, id`, [kind])
        : clientId === null
          ? await this.scope.db.all<CareRow>(`SELECT ${COLUMNS} FROM care_items WHERE kind = ? AND client_id IS NULL ORDER BY date, created_at, id`, [kind])
          : await this.scope.db.all<CareRow>(`SELECT ${COLUMNS} FROM care_items WHERE kind = ? AND client_id = ? ORDER BY date, created_at, id`, [kind, clientId]);
    const shown = rows.filter((row) => row.key_gen === 0 && (row.client_id === null || this.scope.isVisible(row.client_id)));
    return Promise.all(shown.map((row) => this.opened<Body>(this.scope.db, row)));
  }

  /** Deletes any item but a contact record, which is documentation. */
  async deleteItem(id: string): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const row = await this.row(id, tx);
      if (row.kind === "contact") throw new FieldError("kind", careTexts.contactKept);
      await tx.run("DELETE FROM care_items WHERE id = ?", [id]);
      await this.scope.log("care.delete", row.client_id, DELETED_KIND_LABELS[row.kind] ?? row.kind, tx);
    });
  }

  async open(db: Connection, row: CareRow): Promise<unknown> {
    const { owner, kind } = itemSealing(row.client_id);
    return JSON.parse(await this.scope.sealed.open(db, owner, kind, itemRecordId(row.id), row.sealed)) as unknown;
  }

  private async opened<Body>(db: Connection, row: CareRow): Promise<CareItem<Body>> {
    const { sealed: _sealed, key_gen: _gen, ...rest } = row;
    return { ...rest, body: (await this.open(db, row)) as Body };
  }

  private seal(db: Connection, clientId: string | null, id: string, body: unknown): Promise<string> {
    const { owner, kind } = itemSealing(clientId);
    return this.scope.sealed.seal(db, owner, kind, itemRecordId(id), JSON.stringify(body));
  }
}
