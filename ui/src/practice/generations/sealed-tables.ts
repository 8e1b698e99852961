// The tables that hold sealed values, whose rows carry the key generation
// they were sealed under, and the owners whose keys a start over replaces.
import type { Connection } from "../connection";
import type { OwnerTable } from "../sealed";

export interface SealedTable {
  readonly table: string;
  /** The SQL naming the owner id of a row. */
  readonly owner: string;
  /** The rows that hold a sealed value at all. */
  readonly only?: string;
}

// In the order the practice data document exports them.
export const SEALED_TABLES: readonly SealedTable[] = [
  { table: "notes", owner: "notes.client_id" },
  { table: "note_versions", owner: "note_versions.client_id" },
  { table: "note_closings", owner: "note_closings.client_id" },
  { table: "care_items", owner: "coalesce(care_items.client_id, 'practice')" },
  { table: "attachments", owner: "attachments.client_id" },
  { table: "files", owner: "coalesce(files.client_id, 'practice')" },
  { table: "issued_docs", owner: "issued_docs.client_id", only: "issued_docs.client_id IS NOT NULL" },
  { table: "group_meetings", owner: "group_meetings.group_id" },
  { table: "client_money", owner: "client_money.client_id", only: "client_money.discount_sealed IS NOT NULL" },
  { table: "groups", owner: "groups.id" },
  { table: "school_requests", owner: "school_requests.id" },
  { table: "phone_inbox", owner: "'practice'" },
];

export const OWNER_TABLES: readonly OwnerTable[] = ["clients", "groups", "school_requests"];

/** The settings whose JSON value carries a wrapped key of its own (owner "practice~" + the name). */
export const KEYED_SETTINGS = ["storage_keyring", "sync_state", "camera_link"] as const;

/**
 * The condition on rows of the table that generation ?1 locks: sealed under
 * it, and its owner's key of that generation not restored. Table and owner
 * come from the list above, never from input.
 */
export function lockedBy({ table, owner, only }: SealedTable): string {
  const holding = only === undefined ? "" : `${only} AND `;
  return `${holding}${table}.key_gen = ?1 AND NOT EXISTS (SELECT 1 FROM old_keys WHERE old_keys.owner_id = ${owner} AND old_keys.gen = ?1 AND old_keys.wrap_gen = 0)`;
}

export function sealedTable(name: string): SealedTable {
  const table = SEALED_TABLES.find((entry) => entry.table === name);
  if (table === undefined) throw new Error(`not a sealed table: ${name}`);
  return table;
}

/** The wrapped key inside a keyed setting's JSON value, or null. */
export function keyInJson(json: string): string | null {
  try {
    const parsed: unknown = JSON.parse(json);
    if (typeof parsed !== "object" || parsed === null) return null;
    const key = (parsed as Record<string, unknown>)["key_wrapped"];
    return typeof key === "string" && key !== "" ? key : null;
  } catch {
    return null;
  }
}

/** A setting as stored, also one outside the settings record. */
export async function readSetting(db: Connection, key: string): Promise<string> {
  const [row] = await db.all<{ value: string }>("SELECT value FROM settings WHERE key = ?", [key]);
  return row?.value ?? "";
}
