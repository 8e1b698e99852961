// Clients and their guardians in the practice data document. A restored
// client gets a new key of its own: nothing sealed under the old vault's
// wrapped keys is ever used again.
import { insertRows, rowsOf, withoutColumns } from "../data-document/rows";
import type { DataSection } from "../data-document/section";
import { normaliseConsents, storedConsents } from "../school/consents";

export const clientsSection: DataSection = {
  name: "clients",
  async exportData({ practice }) {
    const rows = await practice.db.all("SELECT * FROM clients ORDER BY created_at, id");
    return { clients: rows.map((row) => withoutColumns(row, ["key_wrapped"])) };
  },
  async importData({ practice, tx, document }) {
    const clients = rowsOf(document["clients"]).filter((row) => typeof row["id"] === "string");
    // Partners refer to each other, and schools come later: both links are set once their rows exist.
    await insertRows(tx, "clients", clients, {
      override: async (row) => ({
        key_wrapped: await practice.vault.newClientKey(row["id"] as string),
        partner_id: null,
        school_id: null,
        reminders: row["reminders"] ?? 0,
        reminder_lang: row["reminder_lang"] === "en" ? "en" : "sk",
        school_consents: storedConsents(normaliseConsents(row["school_consents"])),
      }),
    });
    const present = new Set(clients.map((row) => row["id"] as string));
    for (const client of clients) {
      const partner = client["partner_id"];
      if (typeof partner !== "string" || !present.has(partner)) continue;
      await tx.run("UPDATE clients SET partner_id = ? WHERE id = ?", [partner, client["id"] as string]);
    }
  },
};

export const guardiansSection: DataSection = {
  name: "guardians",
  async exportData({ practice }) {
    return { guardians: await practice.db.all("SELECT * FROM guardians ORDER BY client_id, position, created_at") };
  },
  async importData({ tx, document }) {
    await insertRows(tx, "guardians", rowsOf(document["guardians"]));
  },
};
