// The user's own note outlines in the practice data document. The built-in
// outlines live in code; an outline already there is kept as it is.
import { insertRows, rowsOf } from "../data-document/rows";
import type { DataSection } from "../data-document/section";

interface OwnOutline {
  id: string;
  name: string;
  kind: string;
  fields: string;
}

export const templatesSection: DataSection = {
  name: "templates",
  async exportData({ practice }) {
    const rows = await practice.db.all<OwnOutline>("SELECT id, name, kind, fields FROM note_templates ORDER BY created_at, id");
    return { templates: rows.map((row) => ({ ...row, fields: fieldList(row.fields) })) };
  },
  async importData({ tx, document }) {
    const stamp = document.exportedAt;
    await insertRows(tx, "note_templates", rowsOf(document["templates"]), {
      orIgnore: true,
      override: (row) => ({ fields: fieldList(row["fields"]), created_at: stamp, updated_at: stamp }),
    });
  },
};

// The stored JSON text as its list; a broken list is an empty outline, not a broken backup.
function fieldList(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  if (typeof value !== "string") return [];
  try {
    const parsed: unknown = JSON.parse(value);
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}
