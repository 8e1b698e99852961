// Client folders in the practice data document (`client_groups`): the
// folders, parents before children, and the memberships of existing clients.
import { isRecord, objectsOf } from "../data-document/document-values";
import type { DataSection } from "../data-document/section";
import type { Folder } from "./client-groups";

interface Member {
  readonly client_id: string;
  readonly group_id: string;
}


/** Parents first; a folder whose parent is not among them becomes a root. */
function parentsFirst(folders: readonly Folder[]): Folder[] {
  const ids = new Set(folders.map((folder) => folder.id));
  const placed = new Set<string>();
  const ordered: Folder[] = [];
  let rest = folders.map((folder) => (folder.parent_id !== null && ids.has(folder.parent_id) ? folder : { ...folder, parent_id: null }));
  while (rest.length > 0) {
    const ready = rest.filter((folder) => folder.parent_id === null || placed.has(folder.parent_id));
    // A cycle in a damaged document: its folders come back as roots.
    const next = ready.length > 0 ? ready : [{ ...rest[0]!, parent_id: null }];
    for (const folder of next) {
      ordered.push(folder);
      placed.add(folder.id);
    }
    const taken = new Set(next.map((folder) => folder.id));
    rest = rest.filter((folder) => !taken.has(folder.id));
  }
  return ordered;
}

export const clientGroupsSection: DataSection = {
  name: "client_groups",

  async exportData({ practice }) {
    const groups = await practice.db.all<Folder>("SELECT id, parent_id, name, created_at FROM client_groups ORDER BY created_at, id");
    const members = await practice.db.all<Member>("SELECT client_id, group_id FROM client_group_members ORDER BY client_id");
    return { client_groups: { groups, members } };
  },

  async importData({ tx, document }) {
    const section = isRecord(document.client_groups) ? document.client_groups : {};
    const folders = objectsOf<Folder>(section.groups).filter((folder) => typeof folder.id === "string" && typeof folder.name === "string");
    for (const folder of parentsFirst(folders)) {
      await tx.run("INSERT INTO client_groups (id, parent_id, name, created_at) VALUES (?, ?, ?, ?)", [folder.id, folder.parent_id, folder.name, folder.created_at ?? ""]);
    }
    const folderIds = new Set(folders.map((folder) => folder.id));
    const clients = new Set((await tx.all<{ id: string }>("SELECT id FROM clients")).map((row) => row.id));
    for (const member of objectsOf<Member>(section.members)) {
      if (!clients.has(member.client_id) || !folderIds.has(member.group_id)) continue;
      await tx.run("INSERT INTO client_group_members (client_id, group_id) VALUES (?, ?)", [member.client_id, member.group_id]);
    }
  },
};
