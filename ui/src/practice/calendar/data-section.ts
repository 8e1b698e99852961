// The calendar's part of the practice data document (backups, handover,
// synchronisation). Appointments, series and the centre's rows go in early,
// after the clients, since notes and billing refer to appointments; the
// agenda (blocks, waiting list, message history, freed slots, each
// appointment's workplace and online link) goes in later with the other
// practice-wide rows.
import { insertRows, isRow, rowsOf } from "../data-document/rows";
import type { DataSection } from "../data-document/section";
import type { Row } from "../ports";

// Table names are fixed here, never taken from a document.
const AGENDA_TABLES = ["blocks", "waitlist", "messages", "freed_slots"] as const;

export const calendarSection: DataSection = {
  name: "calendar",
  async exportData({ practice }) {
    const db = practice.db;
    return {
      appointments: await db.all("SELECT * FROM appointments ORDER BY start, id"),
      series: await db.all("SELECT * FROM series ORDER BY created_at, id"),
      center_pending: await db.all("SELECT * FROM center_pending ORDER BY rowid"),
      center_cancelled: await db.all("SELECT * FROM center_cancelled ORDER BY rowid"),
    };
  },
  async importData({ tx, document }) {
    await insertRows(tx, "series", rowsOf(document["series"]));
    await insertRows(tx, "appointments", rowsOf(document["appointments"]));
    await insertRows(tx, "center_pending", rowsOf(document["center_pending"]));
    await insertRows(tx, "center_cancelled", rowsOf(document["center_cancelled"]));
  },
};

export const agendaSection: DataSection = {
  name: "agenda",
  async exportData({ practice }) {
    const agenda: Record<string, Row[]> = {};
    for (const table of AGENDA_TABLES) agenda[table] = await practice.db.all(`SELECT * FROM ${table} ORDER BY rowid`);
    agenda["appointments"] = await practice.db.all(
      "SELECT id, workplace_id, online_url FROM appointments WHERE workplace_id IS NOT NULL OR online_url <> '' ORDER BY start, id",
    );
    return { agenda };
  },
  async importData({ tx, document }) {
    const agenda = isRow(document["agenda"]) ? document["agenda"] : {};
    for (const table of AGENDA_TABLES) await insertRows(tx, table, rowsOf(agenda[table]));
    // A document whose appointment rows lack these columns still carries them here.
    for (const link of rowsOf(agenda["appointments"])) {
      if (typeof link["id"] !== "string") continue;
      const workplace = typeof link["workplace_id"] === "string" ? link["workplace_id"] : null;
      const online = typeof link["online_url"] === "string" ? link["online_url"] : "";
      await tx.run("UPDATE appointments SET workplace_id = ?, online_url = ? WHERE id = ?", [workplace, online, link["id"]]);
    }
  },
};
