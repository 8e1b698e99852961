// What a JEX export carries, read from the practice as one state of the
// database: the client folders, the clients in name order with their notes
// opened to plain text, and the attachments with their names. The contents of
// the attachments are read afterwards, one at a time.
import { ClientGroups } from "../client-groups/client-groups";
import { displayName } from "../clients/guardian-input";
import { readConsistently } from "../connection";
import { attachmentDataTexts, openMeta } from "../files/data-section";
import { plainText } from "../notes/note-document";
import type { Practice } from "../practice";
import type { NoteKind } from "../vocabulary";

export interface SourceFolder {
  readonly id: string;
  readonly parentId: string | null;
  readonly name: string;
  readonly createdAt: string;
}

export interface SourceNote {
  readonly id: string;
  readonly kind: NoteKind;
  readonly date: string;
  /** The plain rendering. */
  readonly text: string;
  readonly createdAt: string;
  readonly updatedAt: string;
}

export interface SourceAttachment {
  readonly id: string;
  readonly noteId: string | null;
  readonly name: string;
  readonly mime: string;
  readonly createdAt: string;
}

export interface SourceClient {
  readonly name: string;
  readonly folderId: string | null;
  readonly createdAt: string;
  /** In date order. */
  readonly notes: readonly SourceNote[];
  readonly attachments: readonly SourceAttachment[];
}

export interface JexSource {
  /** Parents before their subfolders. */
  readonly folders: readonly SourceFolder[];
  /** In name order. */
  readonly clients: readonly SourceClient[];
  /** Attachments left out because their names do not open. */
  readonly skipped: readonly string[];
}

interface FileRow {
  readonly id: string;
  readonly client_id: string;
  readonly note_id: string | null;
  readonly meta_sealed: string;
  readonly created_at: string;
}

// Recordings stay out, as in every export of the whole practice: they are
// kept with consent only until their deletion date.
const CLIENT_FILES =
  "SELECT id, client_id, note_id, meta_sealed, created_at FROM files WHERE owner = 'client' AND kind != 'recording' ORDER BY created_at, id";

/** Reads the practice; `opened` reports each client whose notes are open. */
export function jexSource(practice: Practice, opened: (done: number, total: number) => void = () => {}): Promise<JexSource> {
  return readConsistently(practice.db, async (db) => {
    const consistent = await practice.through(db);
    const groups = new ClientGroups(consistent, (id, reason, date) => consistent.clients.close(id, reason, date));
    const tree = await groups.tree(db);
    const membership = await groups.membership();
    const { files, skipped } = await clientFiles(consistent);
    const rows = await consistent.clients.list("all");
    const clients: SourceClient[] = [];
    for (const [index, client] of rows.entries()) {
      // Notes locked by an old key generation are left out by `opened`.
      const notes = (await consistent.notes.texts(client.id)).reverse().map(
        (note): SourceNote => ({
          id: note.id,
          kind: note.kind,
          date: note.date,
          text: plainText(note.text),
          createdAt: note.created_at,
          updatedAt: note.updated_at,
        }),
      );
      clients.push({
        name: displayName(client),
        folderId: membership.get(client.id) ?? null,
        createdAt: client.created_at,
        notes,
        attachments: files.get(client.id) ?? [],
      });
      opened(index + 1, rows.length);
    }
    return {
      folders: tree.map((folder) => ({ id: folder.id, parentId: folder.parent_id, name: folder.name, createdAt: folder.created_at })),
      clients,
      skipped,
    };
  });
}

/** Client id → its attachments whose names open; files locked by an old key generation are left out. */
async function clientFiles(practice: Practice): Promise<{ files: Map<string, SourceAttachment[]>; skipped: string[] }> {
  const byClient = new Map<string, SourceAttachment[]>();
  const skipped: string[] = [];
  for (const row of await practice.db.all<FileRow>(CLIENT_FILES)) {
    if (!practice.isVisible(row.client_id)) continue;
    const meta = await openMeta(practice, row);
    if (meta === "locked") continue;
    if (meta === null) {
      skipped.push(attachmentDataTexts.unreadableName);
      continue;
    }
    const list = byClient.get(row.client_id) ?? [];
    list.push({ id: row.id, noteId: row.note_id, name: meta.name, mime: meta.mime, createdAt: row.created_at });
    byClient.set(row.client_id, list);
  }
  return { files: byClient, skipped };
}
