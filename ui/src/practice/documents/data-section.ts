// The documents' part of the practice data document: templates, images,
// seen versions, contacts, and the issued documents with their copies opened
// (`text`), sealed again under the clients' new keys on the way in. A copy
// locked by an old key generation travels with the old records instead.
import { UserError } from "../../core/errors";
import { insertRows, rowsOf, existingIds } from "../data-document/rows";
import type { DataSection } from "../data-document/section";
import type { Row } from "../ports";
import { openedCopy, storedCopy } from "./issued-copy";
import { ISSUED_COLUMNS, type IssuedRow } from "./issuing";

const member = (document: Record<string, unknown>): Record<string, unknown> => {
  const value = document["documents"];
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
};

export const documentsSection: DataSection = {
  name: "dokumenty",
  async exportData({ practice }) {
    const db = practice.db;
    const issued: Row[] = [];
    const rows = await db.all<IssuedRow & { sealed: string }>(`SELECT ${ISSUED_COLUMNS}, sealed FROM issued_docs ORDER BY issued_at, id`);
    for (const { sealed, ...row } of rows) {
      let text: string | null;
      try {
        text = await openedCopy(practice.sealed, db, row.client_id, row.id, sealed);
      } catch (error) {
        if (error instanceof UserError && error.code === "old-key") continue;
        throw error;
      }
      // A copy changed outside the program travels empty; its hash still says so.
      issued.push({ ...row, text: text ?? "" });
    }
    return {
      documents: {
        templates: await db.all<Row>("SELECT * FROM doc_templates ORDER BY created_at, id"),
        assets: await db.all<Row>("SELECT * FROM doc_assets ORDER BY id"),
        seen: await db.all<Row>("SELECT * FROM doc_seen ORDER BY builtin_id"),
        issued,
        contacts: await db.all<Row>("SELECT * FROM contacts ORDER BY created_at, id"),
      },
    };
  },
  async importData({ practice, tx, document }) {
    const documents = member(document);
    await insertRows(tx, "doc_templates", rowsOf(documents["templates"]));
    await insertRows(tx, "doc_assets", rowsOf(documents["assets"]));
    await insertRows(tx, "doc_seen", rowsOf(documents["seen"]));
    await insertRows(tx, "contacts", rowsOf(documents["contacts"]));
    const clients = await existingIds(tx, "clients");
    const issued = rowsOf(documents["issued"]).filter(
      (row) => typeof row["id"] === "string" && (row["client_id"] === null || (typeof row["client_id"] === "string" && clients.has(row["client_id"]))),
    );
    await insertRows(tx, "issued_docs", issued, {
      override: async (row) => {
        const clientId = (row["client_id"] as string | null) ?? null;
        const copy = typeof row["text"] === "string" ? row["text"] : "";
        return { sealed: await storedCopy(practice.sealed, tx, clientId, row["id"] as string, copy), key_gen: 0 };
      },
    });
  },
};
