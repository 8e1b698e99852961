// The outlines the practice offers: the built-in ones of its mode and roles,
// then the user's own (table note_templates), oldest first.
import { storedCare } from "../care/care-settings";
import { transaction } from "../connection";
import { FieldError } from "../errors";
import { noteTemplateId } from "../ids";
import type { PracticeScope } from "../scope";
import { storeSettings } from "../settings/store";
import type { NoteKind } from "../vocabulary";
import { builtinOutline, modeDefaultNoteOutline, offeredBuiltins, shownInPicker, type OfferContext } from "./offer";
import type { Outline, OutlineField } from "./outline";
import { checkOutline, outlineTexts, type OutlineDraft } from "./outline-check";
import { outlineFileName, outlineFileText, readOutlineFile } from "./outline-file";

export const outlineNotFound = "Osnova neexistuje.";

interface OwnOutlineRow {
  id: string;
  name: string;
  kind: NoteKind;
  fields: string;
}

const HOLDS_SAMPLE = "SELECT 1 FROM clients WHERE demo = 1 LIMIT 1";

const OWN = "SELECT id, name, kind, fields FROM note_templates ORDER BY created_at, id";

function fromRow(row: OwnOutlineRow): Outline {
  let fields: OutlineField[] = [];
  try {
    const parsed: unknown = JSON.parse(row.fields);
    if (Array.isArray(parsed)) fields = parsed as OutlineField[];
  } catch {
    // An unreadable list leaves an outline without parts; the note is then written as free text.
  }
  return { id: row.id, name: row.name, kind: row.kind, roles: [], fields, builtin: false };
}

export class Outlines {
  constructor(private readonly scope: PracticeScope) {}

  private get context(): OfferContext {
    return { mode: this.scope.mode, roles: this.scope.roles, coachingOnly: this.scope.coach };
  }

  /** Whether the law parts belong to every session-note outline: a private practice of psychologists. */
  private get lawApplies(): boolean {
    return this.scope.mode === "private" && !this.scope.coach;
  }

  isBuiltin(id: string): boolean {
    return builtinOutline(id) !== undefined;
  }

  /** The offered outlines, of one kind when given. */
  async list(kind?: NoteKind): Promise<Outline[]> {
    const own = (await this.scope.db.all<OwnOutlineRow>(OWN)).map(fromRow);
    const all = [...offeredBuiltins(this.context), ...own];
    return kind === undefined ? all : all.filter((outline) => outline.kind === kind);
  }

  /** The outlines a new record of the kind can pick from: the default one always among them. */
  async forPicker(kind: NoteKind): Promise<Outline[]> {
    const chosen = this.templatesUse();
    const defaultId = await this.defaultFor(kind);
    return (await this.list(kind)).filter(
      (outline) => outline.id === defaultId || shownInPicker(outline, this.context, chosen),
    );
  }

  /**
   * Whether a new note offers the outline: the user's own always, a built-in
   * session-note outline by the practice's choice or the mode's set.
   */
  offeredForNew(outline: Outline): boolean {
    return shownInPicker(outline, this.context, this.templatesUse());
  }

  /** The switch "ponúkať pri novom zápise" of a built-in session-note outline. */
  async offerForNew(id: string, shown: boolean): Promise<void> {
    this.scope.requireEditable();
    const outline = builtinOutline(id);
    if (outline === undefined || outline.kind !== "note") throw new FieldError("id", outlineTexts.notOffered);
    await this.storeCare({ templates_use: { ...this.templatesUse(), [id]: shown } });
  }

  /**
   * Once, marks the built-in session-note outlines the practice already
   * writes with as offered, so that an outline in use does not vanish from
   * the picker of a practice older than the switch; choices already made
   * stay. A practice still holding the sample waits until it is deleted,
   * so the sample's notes seed nothing. Resolves with whether it seeded.
   */
  async seedUse(usedIds: () => Promise<Iterable<string>>): Promise<boolean> {
    if (this.scope.inspection !== null || this.care()["templates_seeded"] === true) return false;
    if ((await this.scope.db.all(HOLDS_SAMPLE)).length > 0) return false;
    const seeded: Record<string, boolean> = {};
    for (const id of [this.scope.current.note_template, ...(await usedIds())]) {
      if (builtinOutline(id)?.kind === "note") seeded[id] = true;
    }
    await this.storeCare({ templates_use: { ...seeded, ...this.templatesUse() }, templates_seeded: true });
    return true;
  }

  /** An outline by id, built in or the user's own, or null. */
  async outline(id: string): Promise<Outline | null> {
    const builtin = builtinOutline(id);
    if (builtin !== undefined) return builtin;
    const [row] = await this.scope.db.all<OwnOutlineRow>("SELECT id, name, kind, fields FROM note_templates WHERE id = ?", [id]);
    return row === undefined ? null : fromRow(row);
  }

  /** The outline a session note starts with: the practice's choice when it is offered, else the mode's; null for free text. */
  async defaultNoteOutline(): Promise<string | null> {
    const stored = this.scope.current.note_template;
    if (stored === "") return null;
    const offered = await this.list("note");
    return offered.some((outline) => outline.id === stored) ? stored : modeDefaultNoteOutline(this.context);
  }

  /** The outline a new record of the kind starts with, or null. */
  async defaultFor(kind: NoteKind): Promise<string | null> {
    if (kind === "note") return this.defaultNoteOutline();
    const ofKind = await this.list(kind);
    const first = this.scope.roles[0];
    const forRole = ofKind.find((outline) => first !== undefined && outline.roles.includes(first));
    return (forRole ?? ofKind[0])?.id ?? null;
  }

  /** Saves the user's outline: a new one without an id, else the one with that id. */
  async save(draft: OutlineDraft & { readonly id?: string }): Promise<Outline> {
    this.scope.requireEditable();
    if (draft.id !== undefined && this.isBuiltin(draft.id)) throw new FieldError("id", outlineTexts.builtinChange);
    const checked = checkOutline(draft, this.scope.clock, this.lawApplies);
    const fields = JSON.stringify(checked.fields);
    const now = this.scope.stamp();
    const id = draft.id ?? noteTemplateId(this.scope.clock);
    await transaction(this.scope.db, async (tx) => {
      if (draft.id === undefined) {
        await tx.run(
          "INSERT INTO note_templates (id, name, kind, fields, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
          [id, checked.name, checked.kind, fields, now, now],
        );
      } else {
        const changed = await tx.run("UPDATE note_templates SET name = ?, kind = ?, fields = ?, updated_at = ? WHERE id = ?", [
          checked.name,
          checked.kind,
          fields,
          now,
          id,
        ]);
        if (changed === 0) throw new FieldError("id", outlineNotFound);
      }
      await this.scope.log("template.save", null, checked.name, tx);
    });
    return { id, name: checked.name, kind: checked.kind, roles: [], fields: checked.fields, builtin: false };
  }

  async delete(id: string): Promise<void> {
    this.scope.requireEditable();
    if (this.isBuiltin(id)) throw new FieldError("id", outlineTexts.builtinDelete);
    await transaction(this.scope.db, async (tx) => {
      const [row] = await tx.all<{ name: string }>("SELECT name FROM note_templates WHERE id = ?", [id]);
      if (row === undefined) throw new FieldError("id", outlineNotFound);
      await tx.run("DELETE FROM note_templates WHERE id = ?", [id]);
      if (this.scope.current.note_template === id) {
        await tx.run("UPDATE settings SET value = ? WHERE key = 'note_template'", [modeDefaultNoteOutline(this.context)]);
      }
      await this.scope.log("template.delete", null, row.name, tx);
    });
    await this.scope.reload();
  }

  /** The file text of an outline and the name to save it under. */
  async exportFile(id: string): Promise<{ name: string; text: string }> {
    const outline = await this.outline(id);
    if (outline === null) throw new FieldError("id", outlineNotFound);
    return { name: outlineFileName(outline.name), text: outlineFileText(outline) };
  }

  /** Adds the outline a file holds as a new outline of the user. */
  async importFile(fileText: string): Promise<Outline> {
    return this.save(readOutlineFile(fileText));
  }

  private templatesUse(): Record<string, boolean> {
    const use = this.care()["templates_use"];
    if (typeof use !== "object" || use === null) return {};
    return Object.fromEntries(Object.entries(use).filter((entry): entry is [string, boolean] => typeof entry[1] === "boolean"));
  }

  /** The care settings; an unreadable value counts as the defaults. */
  private care(): Record<string, unknown> {
    return storedCare(this.scope.current.care);
  }

  private async storeCare(changes: Record<string, unknown>): Promise<void> {
    await storeSettings(this.scope.db, { care: JSON.stringify({ ...this.care(), ...changes }) });
    await this.scope.reload();
  }
}
