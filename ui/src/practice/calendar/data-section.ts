// The calendar's part of the practice data document (backups, handover,
// synchronisation): every row of its tables, as stored, and back. The
// document's builder calls `exportCalendar` and `importCalendar` inside
// its own transaction.
import type { Connection } from "../connection";
import { insertRows } from "../data-document/table-rows";
import type { Row } from "../ports";

/** The calendar's tables in an order that keeps references valid on import. */
export const CALENDAR_TABLES = ["series", "appointments", "blocks", "waitlist", "freed_slots", "messages", "center_cancelled"] as const;

export type CalendarSection = Record<(typeof CALENDAR_TABLES)[number], Row[]>;

export async function exportCalendar(db: Connection): Promise<CalendarSection> {
  const section = {} as CalendarSection;
  for (const table of CALENDAR_TABLES) section[table] = await db.all(`SELECT * FROM ${table} ORDER BY rowid`);
  return section;
}

/**
 * Replaces the calendar's rows with the section's, inside the restore's
 * transaction: after the clients are in and before the tables that refer to
 * appointments (notes, billing rows), since deleting an appointment clears
 * or cascades into them.
 */
export async function importCalendar(tx: Connection, section: Partial<CalendarSection>): Promise<void> {
  for (const table of [...CALENDAR_TABLES].reverse()) await tx.run(`DELETE FROM ${table}`);
  for (const table of CALENDAR_TABLES) await insertRows(tx, table, section[table]);
}
