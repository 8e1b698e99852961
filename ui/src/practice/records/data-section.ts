// The official records' parts of the practice data document: extract
// requests and links, information sends, GDPR requests and privacy rows
// (under `documents`), the register of activities and education.
import type { Connection } from "../connection";
import type { DataSection } from "../data-document/section";
import { insertRows, rowsOf } from "../data-document/rows";
import type { Row } from "../ports";

const allRows = (tx: Connection, table: string, order: string) => tx.all<Row>(`SELECT * FROM ${table} ORDER BY ${order}`);

async function existingClients(tx: Connection): Promise<Set<string>> {
  return new Set((await tx.all<{ id: string }>("SELECT id FROM clients")).map((row) => row.id));
}

const member = (document: Record<string, unknown>, name: string): Record<string, unknown> => {
  const value = document[name];
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
};

/** Extract requests and the links an extract was sent by; read back after the notes. */
export const extractsSection: DataSection = {
  name: "výpisy",
  async exportData({ practice }) {
    return {
      extract_requests: await allRows(practice.db, "extract_requests", "received_at, id"),
      extract_links: await allRows(practice.db, "extract_links", "created_at, id"),
    };
  },
  async importData({ tx, document }) {
    await insertRows(tx, "extract_requests", rowsOf(document["extract_requests"]));
    await insertRows(tx, "extract_links", rowsOf(document["extract_links"]));
  },
};

export const informationSection: DataSection = {
  name: "poučenia",
  async exportData({ practice }) {
    return { information_sends: await allRows(practice.db, "information_sends", "sent_at, client_id") };
  },
  async importData({ tx, document }) {
    await insertRows(tx, "information_sends", rowsOf(document["information_sends"]));
  },
};

/** The GDPR requests and privacy rows; the rest of `documents` is written by the documents' own section. */
export const privacyDocumentsSection: DataSection = {
  name: "žiadosti GDPR",
  async exportData({ practice }) {
    return {
      documents: {
        gdpr: await allRows(practice.db, "gdpr_requests", "received_on, id"),
        privacy: await allRows(practice.db, "client_privacy", "client_id"),
      },
    };
  },
  async importData({ tx, document }) {
    const clients = await existingClients(tx);
    const documents = member(document, "documents");
    // A request outlives its client: the link goes, the request stays.
    const requests = rowsOf(documents["gdpr"]).map((row) => (clientKnown(row, clients) ? row : { ...row, client_id: null }));
    await insertRows(tx, "gdpr_requests", requests);
    await insertRows(tx, "client_privacy", rowsOf(documents["privacy"]).filter((row) => clientKnown(row, clients)));
  },
};

const clientKnown = (row: Row, clients: Set<string>) => typeof row["client_id"] === "string" && clients.has(row["client_id"]);

/** The register: `group_ids` as an array, `kindergarten` a boolean, `level` 3, 4 or null. */
export const registerSection: DataSection = {
  name: "register výkonov",
  async exportData({ practice }) {
    const rows = await allRows(practice.db, "evupp_records", "date, created_at, id");
    return { evupp: rows.map((row) => ({ ...row, group_ids: parsedIds(row["group_ids"]), kindergarten: row["kindergarten"] === 1 })) };
  },
  async importData({ tx, document }) {
    const clients = await existingClients(tx);
    const appointments = new Set((await tx.all<{ id: string }>("SELECT id FROM appointments")).map((row) => row.id));
    const notes = new Set((await tx.all<{ id: string }>("SELECT id FROM notes")).map((row) => row.id));
    const known = (set: Set<string>, id: unknown) => (typeof id === "string" && set.has(id) ? id : null);
    const rows = rowsOf(document["evupp"])
      .filter((row) => row["client_id"] === null || row["client_id"] === undefined || clientKnown(row, clients))
      .map((row) => ({
        ...row,
        group_ids: JSON.stringify(parsedIds(row["group_ids"]).filter((id) => clients.has(id))),
        kindergarten: row["kindergarten"] === true || row["kindergarten"] === 1 ? 1 : 0,
        level: row["level"] === 3 || row["level"] === 4 ? row["level"] : null,
        appointment_id: known(appointments, row["appointment_id"]),
        note_id: known(notes, row["note_id"]),
      }));
    await insertRows(tx, "evupp_records", rows);
  },
};

function parsedIds(value: unknown): string[] {
  let list = value;
  if (typeof value === "string") {
    try {
      list = JSON.parse(value);
    } catch {
      return [];
    }
  }
  return Array.isArray(list) ? list.filter((id): id is string => typeof id === "string") : [];
}

export const educationSection: DataSection = {
  name: "vzdelávanie",
  async exportData({ practice }) {
    return { education: await allRows(practice.db, "education", "date, created_at, id") };
  },
  async importData({ tx, document }) {
    await insertRows(tx, "education", rowsOf(document["education"]));
  },
};
