// The practice's own templates beside the built-ins: saving, copying a
// built-in, archiving, and the offers when a built-in got a newer version.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import { moneyTexts } from "../money/texts";
import type { PracticeScope } from "../scope";
import { builtinsFor, TEMPLATE_KINDS, type Builtin, type TemplateKind } from "./builtins";

export const BUILTIN_PREFIX = "builtin:";
export const MAX_BODY = 50_000;

export const templateTexts = {
  builtinReadOnly: "Vzor sa nedá meniť – skopírujte si ho.",
  name: "Vyplňte názov šablóny.",
  empty: "Šablóna je prázdna.",
  long: "Šablóna je príliš dlhá.",
  missing: "Šablóna sa nenašla.",
  kind: "Neznámy druh šablóny.",
  copyName: (name: string) => `${name} (moja verzia)`,
  updated: (name: string, version: number) => `${name}: verzia ${version}`,
  kept: (name: string) => `${name}: ponechané`,
};

export interface TemplateRow {
  readonly id: string;
  readonly kind: string;
  readonly name: string;
  readonly body: string;
  readonly builtin_id: string | null;
  readonly builtin_version: number | null;
  readonly price_item: string | null;
  readonly archived: number;
  readonly created_at: string;
  readonly updated_at: string;
}

/** A template as the screens list it: a built-in (id "builtin:" + its id) or one of the practice's own. */
export interface Template {
  readonly id: string;
  readonly kind: string;
  readonly name: string;
  readonly body: string;
  readonly builtin: boolean;
  readonly aboutClient: boolean;
  /** When to use a built-in; empty for own templates. */
  readonly use: string;
  readonly archived: boolean;
  readonly price_item: string | null;
}

export interface TemplateInput {
  readonly id?: string;
  readonly kind: string;
  readonly name: string;
  readonly body: string;
  readonly price_item?: string | null;
}

export interface TemplateUpdate {
  readonly builtin: Builtin;
  readonly seen: number | null;
  /** Own copies made from an older version. */
  readonly copies: readonly TemplateRow[];
}

const COLUMNS = "id, kind, name, body, builtin_id, builtin_version, price_item, archived, created_at, updated_at";
const collator = new Intl.Collator("sk", { sensitivity: "base" });

const fromBuiltin = (builtin: Builtin): Template => ({
  id: BUILTIN_PREFIX + builtin.id,
  kind: builtin.kind,
  name: builtin.name,
  body: builtin.body,
  builtin: true,
  aboutClient: builtin.aboutClient,
  use: builtin.use,
  archived: false,
  price_item: null,
});

const fromRow = (row: TemplateRow, builtins: readonly Builtin[]): Template => ({
  id: row.id,
  kind: row.kind,
  name: row.name,
  body: row.body,
  builtin: false,
  // A copy stays about a client when its built-in was; an own referral or confirmation is too.
  aboutClient: builtins.find((builtin) => builtin.id === row.builtin_id)?.aboutClient ?? (row.kind === "referral" || row.kind === "confirmation"),
  use: "",
  archived: row.archived === 1,
  price_item: row.price_item,
});

export class Templates {
  constructor(private readonly scope: PracticeScope) {}

  builtins(): Builtin[] {
    return builtinsFor(this.scope.mode, this.scope.coach, this.scope.roles);
  }

  /** Built-ins first, then own templates by name. */
  async list(includeArchived = false): Promise<Template[]> {
    const builtins = this.builtins();
    const rows = await this.scope.db.all<TemplateRow>(`SELECT ${COLUMNS} FROM doc_templates ${includeArchived ? "" : "WHERE archived = 0"}`);
    rows.sort((a, b) => collator.compare(a.name, b.name));
    return [...builtins.map(fromBuiltin), ...rows.map((row) => fromRow(row, builtins))];
  }

  async get(id: string, db: Connection = this.scope.db): Promise<Template | null> {
    const builtins = this.builtins();
    if (id.startsWith(BUILTIN_PREFIX)) {
      const builtin = builtins.find((candidate) => BUILTIN_PREFIX + candidate.id === id);
      return builtin === undefined ? null : fromBuiltin(builtin);
    }
    const [row] = await db.all<TemplateRow>(`SELECT ${COLUMNS} FROM doc_templates WHERE id = ?`, [id]);
    return row === undefined ? null : fromRow(row, builtins);
  }

  async save(input: TemplateInput): Promise<Template> {
    this.scope.requireEditable();
    if (input.id?.startsWith(BUILTIN_PREFIX) === true) throw new FieldError("body", templateTexts.builtinReadOnly);
    const name = input.name.trim();
    if (name === "") throw new FieldError("name", templateTexts.name);
    if (input.body.trim() === "") throw new FieldError("body", templateTexts.empty);
    if (input.body.length > MAX_BODY) throw new FieldError("body", templateTexts.long);
    if (!isTemplateKind(input.kind)) throw new FieldError("kind", templateTexts.kind);
    const now = this.scope.stamp();
    const priceItem = input.price_item === undefined || input.price_item === "" ? null : input.price_item;
    return transaction(this.scope.db, async (tx) => {
      if (priceItem !== null && (await tx.all("SELECT 1 FROM price_items WHERE id = ?", [priceItem])).length === 0) {
        throw new FieldError("price_item", moneyTexts.itemMissing);
      }
      let id = input.id;
      if (id === undefined) {
        id = ulid(this.scope.clock);
        await tx.run("INSERT INTO doc_templates (id, kind, name, body, price_item, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)", [
          id, input.kind, name, input.body, priceItem, now, now,
        ]);
      } else {
        const changed = await tx.run("UPDATE doc_templates SET kind = ?, name = ?, body = ?, price_item = ?, updated_at = ? WHERE id = ?", [
          input.kind, name, input.body, priceItem, now, id,
        ]);
        if (changed === 0) throw new FieldError("id", templateTexts.missing);
      }
      return (await this.get(id, tx))!;
    });
  }

  /** An own copy of a built-in, named as such and remembering the version it was made from. */
  async copyBuiltin(builtinId: string): Promise<Template> {
    this.scope.requireEditable();
    const builtin = this.builtin(builtinId.replace(BUILTIN_PREFIX, ""));
    const id = ulid(this.scope.clock);
    const now = this.scope.stamp();
    await this.scope.db.run(
      "INSERT INTO doc_templates (id, kind, name, body, builtin_id, builtin_version, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      [id, builtin.kind, templateTexts.copyName(builtin.name), builtin.body, builtin.id, builtin.version, now, now],
    );
    return (await this.get(id))!;
  }

  async archive(id: string, archived = true): Promise<void> {
    this.scope.requireEditable();
    const changed = await this.scope.db.run("UPDATE doc_templates SET archived = ?, updated_at = ? WHERE id = ?", [
      archived ? 1 : 0, this.scope.stamp(), id,
    ]);
    if (changed === 0) throw new FieldError("id", templateTexts.missing);
  }

  /**
   * Built-ins newer than what the user has seen, with the copies made from an
   * older version. A built-in met for the first time is recorded as seen.
   */
  async updates(): Promise<TemplateUpdate[]> {
    const builtins = this.builtins();
    const seen = new Map((await this.scope.db.all<{ builtin_id: string; version: number }>("SELECT builtin_id, version FROM doc_seen")).map((row) => [row.builtin_id, row.version]));
    const unseen = builtins.filter((builtin) => !seen.has(builtin.id));
    // Recording what exists is bookkeeping, not a change of documentation; it waits while the practice is read-only.
    if (unseen.length > 0 && this.scope.inspection === null) {
      await transaction(this.scope.db, async (tx) => {
        for (const builtin of unseen) await tx.run("INSERT OR IGNORE INTO doc_seen (builtin_id, version) VALUES (?, ?)", [builtin.id, builtin.version]);
      });
      for (const builtin of unseen) seen.set(builtin.id, builtin.version);
    }
    const copies = await this.scope.db.all<TemplateRow>(`SELECT ${COLUMNS} FROM doc_templates WHERE archived = 0 AND builtin_id IS NOT NULL`);
    const updates: TemplateUpdate[] = [];
    for (const builtin of builtins) {
      const older = copies.filter((copy) => copy.builtin_id === builtin.id && (copy.builtin_version ?? 0) < builtin.version);
      const seenVersion = seen.get(builtin.id) ?? null;
      if ((seenVersion !== null && seenVersion < builtin.version) || older.length > 0) updates.push({ builtin, seen: seenVersion, copies: older });
    }
    return updates;
  }

  /** Keeps the copies as they are: the version counts as seen and the copies as current. */
  async dismissUpdate(builtinId: string): Promise<void> {
    this.scope.requireEditable();
    const builtin = this.builtin(builtinId.replace(BUILTIN_PREFIX, ""));
    await transaction(this.scope.db, async (tx) => {
      await this.markSeen(tx, builtin);
      await tx.run("UPDATE doc_templates SET builtin_version = ? WHERE builtin_id = ?", [builtin.version, builtin.id]);
      await this.scope.log("document.template-update", null, templateTexts.kept(builtin.name), tx);
    });
  }

  /** Replaces an own copy's body with its built-in's current one. */
  async applyUpdate(templateId: string): Promise<Template> {
    this.scope.requireEditable();
    return transaction(this.scope.db, async (tx) => {
      const [row] = await tx.all<TemplateRow>(`SELECT ${COLUMNS} FROM doc_templates WHERE id = ?`, [templateId]);
      if (row?.builtin_id == null) throw new FieldError("id", templateTexts.missing);
      const builtin = this.builtin(row.builtin_id);
      await tx.run("UPDATE doc_templates SET body = ?, builtin_version = ?, updated_at = ? WHERE id = ?", [builtin.body, builtin.version, this.scope.stamp(), row.id]);
      await this.markSeen(tx, builtin);
      await this.scope.log("document.template-update", null, templateTexts.updated(row.name, builtin.version), tx);
      return (await this.get(row.id, tx))!;
    });
  }

  private builtin(id: string): Builtin {
    const builtin = this.builtins().find((candidate) => candidate.id === id);
    if (builtin === undefined) throw new FieldError("id", templateTexts.missing);
    return builtin;
  }

  private async markSeen(tx: Connection, builtin: Builtin): Promise<void> {
    await tx.run("INSERT INTO doc_seen (builtin_id, version) VALUES (?, ?) ON CONFLICT (builtin_id) DO UPDATE SET version = excluded.version", [
      builtin.id, builtin.version,
    ]);
  }
}

export function isTemplateKind(kind: string): kind is TemplateKind {
  return (TEMPLATE_KINDS as readonly string[]).includes(kind);
}
