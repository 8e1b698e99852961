// The care items and the clients' pauses and preferences in the practice
// data document (`care.items`, `care.clients`). Items travel with their body
// opened; on reading they are sealed again for their owner, and only items
// whose client exists come back.
import { isRecord, objectsOf } from "../data-document/document-values";
import type { DataSection } from "../data-document/section";
import type { SqlValue } from "../ports";
import { itemRecordId, itemSealing, type CareRow } from "./care-items";

interface ClientCareEntry {
  readonly id: string;
  readonly paused_on: string | null;
  readonly prefs: string;
}

type ItemEntry = Omit<CareRow, "sealed" | "key_gen"> & { readonly text: string };

const ITEM_COLUMNS = ["id", "client_id", "kind", "date", "due", "priority", "done_at", "created_at", "updated_at"] as const;
// What a column left out of an older document reads as.
const ITEM_DEFAULTS: Partial<Record<(typeof ITEM_COLUMNS)[number], SqlValue>> = { priority: 0 };


export const careSection: DataSection = {
  name: "care",

  async exportData({ practice }) {
    const db = practice.db;
    const clients = await db.all<ClientCareEntry>("SELECT id, paused_on, prefs FROM clients WHERE paused_on IS NOT NULL OR prefs <> '' ORDER BY id");
    // Items locked by an old key generation cannot be opened here; they stay with the old records.
    const rows = await db.all<CareRow>("SELECT * FROM care_items WHERE key_gen = 0 ORDER BY created_at, id");
    const items: ItemEntry[] = [];
    for (const { sealed, key_gen: _gen, ...row } of rows) {
      const { owner, kind } = itemSealing(row.client_id);
      items.push({ ...row, text: await practice.sealed.open(db, owner, kind, itemRecordId(row.id), sealed) });
    }
    return { care: { clients, items } };
  },

  async importData({ practice, tx, document }) {
    const care = isRecord(document.care) ? document.care : {};
    const existing = new Set((await tx.all<{ id: string }>("SELECT id FROM clients")).map((row) => row.id));
    for (const entry of objectsOf<ClientCareEntry>(care.clients)) {
      if (!existing.has(entry.id)) continue;
      await tx.run("UPDATE clients SET paused_on = ?, prefs = ? WHERE id = ?", [entry.paused_on ?? null, typeof entry.prefs === "string" ? entry.prefs : "", entry.id]);
    }
    for (const item of objectsOf<ItemEntry>(care.items)) {
      if (typeof item.text !== "string" || typeof item.id !== "string" || (item.client_id != null && !existing.has(item.client_id))) continue;
      const { owner, kind } = itemSealing(item.client_id ?? null);
      const sealed = await practice.sealed.seal(tx, owner, kind, itemRecordId(item.id), item.text);
      const values = ITEM_COLUMNS.map((column) => (item[column] ?? ITEM_DEFAULTS[column] ?? null) as SqlValue);
      await tx.run(
        `INSERT INTO care_items (${ITEM_COLUMNS.join(", ")}, sealed, key_gen) VALUES (${ITEM_COLUMNS.map(() => "?").join(", ")}, ?, 0)`,
        [...values, sealed],
      );
    }
  },
};
