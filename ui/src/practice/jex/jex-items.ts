// The three kinds of item a JEX archive of ours holds, with their properties
// in the order notes programs write them: folders (client folders and one
// per client), notes, and resources (the attachments).
import { ITEM_TYPE, type Item } from "./item-format";
import type { NoteKind } from "../vocabulary";

/** What a note of ours says about itself in `application_data`. */
export type TalvorisData = { readonly kind: NoteKind } | { readonly attachments_only: true };

export const SOURCE_APPLICATION = "sk.talvoris";

interface Times {
  /** ISO 8601 in UTC. */
  readonly created: string;
  readonly updated: string;
}

export interface FolderItem extends Times {
  readonly id: string;
  readonly title: string;
  /** The id of the folder it lies in; "" at the top. */
  readonly parentId: string;
}

export interface NoteItem extends Times {
  readonly id: string;
  readonly parentId: string;
  readonly title: string;
  readonly body: string;
  readonly talvoris: TalvorisData;
}

export interface ResourceItem extends Times {
  readonly id: string;
  readonly name: string;
  readonly mime: string;
  readonly extension: string;
  readonly size: number;
}

export function folderItem(folder: FolderItem): Item {
  return {
    title: folder.title,
    body: "",
    type: ITEM_TYPE.folder,
    properties: [
      ["id", folder.id],
      ["created_time", folder.created],
      ["updated_time", folder.updated],
      ["user_created_time", folder.created],
      ["user_updated_time", folder.updated],
      ["encryption_cipher_text", ""],
      ["encryption_applied", "0"],
      ["parent_id", folder.parentId],
      ["is_shared", "0"],
      ["share_id", ""],
      ["master_key_id", ""],
      ["icon", ""],
      ["user_data", ""],
      ["deleted_time", "0"],
    ],
  };
}

export function noteItem(note: NoteItem): Item {
  return {
    title: note.title,
    body: note.body,
    type: ITEM_TYPE.note,
    properties: [
      ["id", note.id],
      ["parent_id", note.parentId],
      ["created_time", note.created],
      ["updated_time", note.updated],
      ["is_conflict", "0"],
      ["latitude", "0.00000000"],
      ["longitude", "0.00000000"],
      ["altitude", "0.0000"],
      ["author", ""],
      ["source_url", ""],
      ["is_todo", "0"],
      ["todo_due", "0"],
      ["todo_completed", "0"],
      ["source", "talvoris"],
      ["source_application", SOURCE_APPLICATION],
      ["application_data", JSON.stringify({ talvoris: note.talvoris })],
      ["order", "0"],
      ["user_created_time", note.created],
      ["user_updated_time", note.updated],
      ["encryption_cipher_text", ""],
      ["encryption_applied", "0"],
      ["markup_language", "1"],
      ["is_shared", "0"],
      ["share_id", ""],
      ["conflict_original_id", ""],
      ["master_key_id", ""],
      ["user_data", ""],
      ["deleted_time", "0"],
    ],
  };
}

export function resourceItem(resource: ResourceItem): Item {
  return {
    title: resource.name,
    body: "",
    type: ITEM_TYPE.resource,
    properties: [
      ["id", resource.id],
      ["mime", resource.mime],
      ["filename", resource.name],
      ["created_time", resource.created],
      ["updated_time", resource.updated],
      ["user_created_time", resource.created],
      ["user_updated_time", resource.updated],
      ["file_extension", resource.extension],
      ["encryption_cipher_text", ""],
      ["encryption_applied", "0"],
      ["encryption_blob_encrypted", "0"],
      ["size", String(resource.size)],
      ["is_shared", "0"],
      ["share_id", ""],
      ["master_key_id", ""],
    ],
  };
}

/** The link a note body carries to a resource; pictures are shown in place. */
export function resourceLink(name: string, id: string, mime: string): string {
  const label = name.replace(/[[\]]/g, "");
  return `${mime.startsWith("image/") ? "!" : ""}[${label}](:/${id})`;
}

/** The archive entry of a resource's content. */
export const resourceEntry = (id: string, extension: string) => `resources/${id}.${extension}`;

/** 32 random lower-case hex digits. */
export function itemId(): string {
  return [...crypto.getRandomValues(new Uint8Array(16))].map((byte) => byte.toString(16).padStart(2, "0")).join("");
}
