// Client folders: a tree of named folders, at most six levels deep, names
// unique among siblings without diacritics and case, each client in at most
// one folder.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import type { PracticeScope } from "../scope";
import { byName, folderName, nameKey } from "./folder-names";

export interface Folder {
  readonly id: string;
  readonly parent_id: string | null;
  readonly name: string;
  readonly created_at: string;
}

export interface TreeFolder extends Folder {
  /** 1 for a root. */
  readonly depth: number;
  /** The names from the root, joined by " › ". */
  readonly path: string;
}

export const groupTexts = {
  noParent: "Nadradená skupina neexistuje.",
  noFolder: "Skupina neexistuje.",
  tooDeep: "Najviac 6 úrovní skupín.",
  taken: "Skupina s týmto názvom tu už je.",
  noName: "Zadajte názov skupiny.",
  intoItself: "Skupinu nemožno presunúť do nej samej ani do jej podskupiny.",
  clashOnMove: "V cieľovej skupine už je skupina s rovnakým názvom – zlúčte ich.",
  mergeIntoChild: "Skupinu nemožno zlúčiť s jej podskupinou – najprv podskupinu presuňte.",
  assigned: (count: number) => `${count} klientov`,
};

export const MOST_LEVELS = 6;
// Depth is followed no further than this, so a damaged chain of parents ends.
const DEPTH_LIMIT = 8;

export interface ClosedMany {
  readonly closed: readonly string[];
  /** Clients left active because of planned appointments. */
  readonly skipped: readonly string[];
}

export class ClientGroups {
  constructor(
    private readonly scope: PracticeScope,
    private readonly closeClient: (clientId: string, reason: string, date: string) => Promise<void>,
  ) {}

  list(db: Connection = this.scope.db): Promise<Folder[]> {
    return db.all<Folder>("SELECT id, parent_id, name, created_at FROM client_groups ORDER BY created_at, id");
  }

  /** Depth-first from the roots, siblings by name; a folder whose parent is missing is a root. */
  async tree(db: Connection = this.scope.db): Promise<TreeFolder[]> {
    const folders = await this.list(db);
    const ids = new Set(folders.map((folder) => folder.id));
    const children = new Map<string | null, Folder[]>();
    for (const folder of folders) {
      const parent = folder.parent_id !== null && ids.has(folder.parent_id) ? folder.parent_id : null;
      children.set(parent, [...(children.get(parent) ?? []), folder]);
    }
    const tree: TreeFolder[] = [];
    const walk = (parent: string | null, depth: number, path: string) => {
      if (depth > DEPTH_LIMIT) return;
      for (const folder of [...(children.get(parent) ?? [])].sort(byName)) {
        const folderPath = path === "" ? folder.name : `${path} › ${folder.name}`;
        tree.push({ ...folder, depth, path: folderPath });
        walk(folder.id, depth + 1, folderPath);
      }
    };
    walk(null, 1, "");
    return tree;
  }

  /** Client id → folder id. */
  async membership(): Promise<Map<string, string>> {
    const rows = await this.scope.db.all<{ client_id: string; group_id: string }>("SELECT client_id, group_id FROM client_group_members");
    return new Map(rows.filter((row) => this.scope.isVisible(row.client_id)).map((row) => [row.client_id, row.group_id]));
  }

  async clientsInGroup(folderId: string, withSubfolders: boolean): Promise<string[]> {
    const folders = withSubfolders ? await this.subtree(this.scope.db, folderId) : new Set([folderId]);
    const members = await this.membership();
    return [...members].filter(([, group]) => folders.has(group)).map(([client]) => client);
  }

  /** 1 for a root, counted up to 8 levels. */
  async depthOf(folderId: string, db: Connection = this.scope.db): Promise<number> {
    const parents = new Map((await this.list(db)).map((folder) => [folder.id, folder.parent_id]));
    let depth = 0;
    for (let id: string | null | undefined = folderId; id != null && parents.has(id) && depth < DEPTH_LIMIT; id = parents.get(id)) depth += 1;
    return depth;
  }

  async create(name: string, parentId: string | null): Promise<string> {
    this.scope.requireEditable();
    return transaction(this.scope.db, (tx) => this.createIn(tx, name, parentId));
  }

  /** The folder at the end of a chain of names from the root, made where missing. */
  async ensurePath(names: readonly string[]): Promise<string | null> {
    this.scope.requireEditable();
    return transaction(this.scope.db, async (tx) => {
      let parent: string | null = null;
      for (const name of names) {
        const existing = await this.sibling(tx, parent, name);
        parent = existing?.id ?? (await this.createIn(tx, name, parent));
      }
      return parent;
    });
  }

  async rename(folderId: string, name: string): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const folder = await this.folder(tx, folderId);
      const cleaned = this.checkedName(name);
      if (cleaned === folder.name) return;
      const clash = await this.sibling(tx, folder.parent_id, cleaned);
      if (clash !== null && clash.id !== folderId) throw new FieldError("name", groupTexts.taken);
      await tx.run("UPDATE client_groups SET name = ? WHERE id = ?", [cleaned, folderId]);
      await this.scope.log("groups.rename", null, `${folder.name} → ${cleaned}`, tx);
    });
  }

  /** Moves a folder under another (or to the root with null). */
  async move(folderId: string, parentId: string | null): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const folder = await this.folder(tx, folderId);
      if (parentId !== null) {
        if ((await this.subtree(tx, folderId)).has(parentId)) throw new FieldError("parent", groupTexts.intoItself);
        await this.folder(tx, parentId, groupTexts.noParent);
      }
      const parentDepth = parentId === null ? 0 : await this.depthOf(parentId, tx);
      if (parentDepth + (await this.height(tx, folderId)) > MOST_LEVELS) throw new FieldError("parent", groupTexts.tooDeep);
      const clash = await this.sibling(tx, parentId, folder.name);
      if (clash !== null && clash.id !== folderId) throw new FieldError("parent", groupTexts.clashOnMove);
      await tx.run("UPDATE client_groups SET parent_id = ? WHERE id = ?", [parentId, folderId]);
    });
  }

  /** Moves the members and subfolders of `from` into `into` and deletes `from`. */
  async merge(fromId: string, intoId: string): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const from = await this.folder(tx, fromId);
      const into = await this.folder(tx, intoId);
      if (fromId === intoId || (await this.subtree(tx, fromId)).has(intoId)) throw new FieldError("into", groupTexts.mergeIntoChild);
      // Subfolders of `from` hang one level below `into` afterwards.
      if ((await this.depthOf(intoId, tx)) + (await this.height(tx, fromId)) - 1 > MOST_LEVELS) throw new FieldError("into", groupTexts.tooDeep);
      await this.mergeIn(tx, fromId, intoId);
      await this.scope.log("groups.merge", null, `${from.name} → ${into.name}`, tx);
    });
  }

  /** Deletes a folder: its members and subfolders move to its parent (members of a root lose their folder). */
  async remove(folderId: string): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const folder = await this.folder(tx, folderId);
      if (folder.parent_id === null) await tx.run("DELETE FROM client_group_members WHERE group_id = ?", [folderId]);
      else await tx.run("UPDATE client_group_members SET group_id = ? WHERE group_id = ?", [folder.parent_id, folderId]);
      for (const child of await this.children(tx, folderId)) await this.place(tx, child, folder.parent_id);
      await tx.run("DELETE FROM client_groups WHERE id = ?", [folderId]);
      await this.scope.log("groups.delete", null, folder.name, tx);
    });
  }

  /** Puts the clients into a folder, or with null out of any. */
  async assign(clientIds: readonly string[], folderId: string | null): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      if (folderId !== null) await this.folder(tx, folderId);
      for (const clientId of clientIds) {
        if (folderId === null) await tx.run("DELETE FROM client_group_members WHERE client_id = ?", [clientId]);
        else
          await tx.run("INSERT INTO client_group_members (client_id, group_id) VALUES (?, ?) ON CONFLICT (client_id) DO UPDATE SET group_id = excluded.group_id", [
            clientId,
            folderId,
          ]);
      }
      await this.scope.log("groups.assign", null, groupTexts.assigned(clientIds.length), tx);
    });
  }

  /** Ends the cooperation with every active client given; those with planned appointments are skipped and reported. */
  async closeMany(clientIds: readonly string[], reason: string, date: string): Promise<ClosedMany> {
    this.scope.requireEditable();
    const closed: string[] = [];
    const skipped: string[] = [];
    for (const clientId of clientIds) {
      const [row] = await this.scope.db.all<{ status: string }>("SELECT status FROM clients WHERE id = ?", [clientId]);
      if (row?.status !== "active") continue;
      try {
        await this.closeClient(clientId, reason, date);
        closed.push(clientId);
      } catch (error) {
        if (!(error instanceof FieldError) || error.field !== "appointments") throw error;
        skipped.push(clientId);
      }
    }
    return { closed, skipped };
  }

  private async createIn(tx: Connection, name: string, parentId: string | null): Promise<string> {
    const cleaned = this.checkedName(name);
    if (parentId !== null) {
      await this.folder(tx, parentId, groupTexts.noParent);
      if ((await this.depthOf(parentId, tx)) >= MOST_LEVELS) throw new FieldError("parent", groupTexts.tooDeep);
    }
    if ((await this.sibling(tx, parentId, cleaned)) !== null) throw new FieldError("name", groupTexts.taken);
    const id = ulid(this.scope.clock);
    await tx.run("INSERT INTO client_groups (id, parent_id, name, created_at) VALUES (?, ?, ?, ?)", [id, parentId, cleaned, this.scope.stamp()]);
    await this.scope.log("groups.create", null, cleaned, tx);
    return id;
  }

  /** Moves members and subfolders of `fromId` into `intoId`; same-named subfolders are merged in turn. */
  private async mergeIn(tx: Connection, fromId: string, intoId: string): Promise<void> {
    await tx.run("UPDATE client_group_members SET group_id = ? WHERE group_id = ?", [intoId, fromId]);
    for (const child of await this.children(tx, fromId)) await this.place(tx, child, intoId);
    await tx.run("DELETE FROM client_groups WHERE id = ?", [fromId]);
  }

  /** Puts a folder under a new parent; a sibling of the same name there takes it in. */
  private async place(tx: Connection, folder: Folder, parentId: string | null): Promise<void> {
    const clash = await this.sibling(tx, parentId, folder.name);
    if (clash === null) await tx.run("UPDATE client_groups SET parent_id = ? WHERE id = ?", [parentId, folder.id]);
    else await this.mergeIn(tx, folder.id, clash.id);
  }

  private checkedName(name: string): string {
    const cleaned = folderName(name);
    if (cleaned === "") throw new FieldError("name", groupTexts.noName);
    return cleaned;
  }

  private async folder(tx: Connection, id: string, missing = groupTexts.noFolder): Promise<Folder> {
    const [folder] = await tx.all<Folder>("SELECT id, parent_id, name, created_at FROM client_groups WHERE id = ?", [id]);
    if (folder === undefined) throw new FieldError("folder", missing);
    return folder;
  }

  private children(tx: Connection, id: string): Promise<Folder[]> {
    return tx.all<Folder>("SELECT id, parent_id, name, created_at FROM client_groups WHERE parent_id = ? ORDER BY created_at, id", [id]);
  }

  private async sibling(tx: Connection, parentId: string | null, name: string): Promise<Folder | null> {
    const siblings =
      parentId === null
        ? await tx.all<Folder>("SELECT id, parent_id, name, created_at FROM client_groups WHERE parent_id IS NULL")
        : await tx.all<Folder>("SELECT id, parent_id, name, created_at FROM client_groups WHERE parent_id = ?", [parentId]);
    const key = nameKey(name);
    return siblings.find((folder) => nameKey(folder.name) === key) ?? null;
  }

  /** The folder and everything below it. */
  private async subtree(db: Connection, id: string): Promise<Set<string>> {
    const folders = await this.list(db);
    const found = new Set([id]);
    for (let grew = true; grew; ) {
      grew = false;
      for (const folder of folders) {
        if (folder.parent_id !== null && found.has(folder.parent_id) && !found.has(folder.id)) {
          found.add(folder.id);
          grew = true;
        }
      }
    }
    return found;
  }

  /** Levels of the subtree: 1 for a folder without subfolders. */
  private async height(db: Connection, id: string): Promise<number> {
    const kids = await this.children(db, id);
    let most = 0;
    for (const kid of kids) most = Math.max(most, await this.height(db, kid.id));
    return most + 1;
  }
}
