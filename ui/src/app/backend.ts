// The core's commands the controller and the vault screens use, with the
// shapes of their answers. Secrets leave as Base64 text; the caller zeroes
// its bytes, and zeroes the bytes it is handed.
import { base64ToBytes, bytesToBase64 } from "../core/base64";
import { ProgramError } from "../core/errors";
import { coreDatabase, coreNotesSearch, coreVault, type CommandCall } from "../practice/core-ports";
import { coreFileStore, type FileStore } from "../practice/files/file-store";
import type { Database, Vault, VaultStatus } from "../practice/ports";
import type { NotesSearchPort } from "../practice/search/notes-search";
import { coreDocumentSource, type DocumentSource } from "../practice/record-import/core-document-source";

export interface CatalogItem {
  readonly id: string;
  readonly name: string;
  readonly mode: string;
}

/** Whether this computer can unlock without the password, and whether the practice does. */
export interface HelloStatus {
  readonly available: boolean;
  readonly enabled: boolean;
}

export interface PickedFile {
  readonly name: string;
  readonly path: string;
  readonly size: number;
}

export interface CatalogList {
  readonly active: string;
  readonly items: readonly CatalogItem[];
}

const texts = {
  unexpectedAnswer: "Jadro programu odpovedalo v neznámom tvare.",
};

function expectBoolean(value: unknown): boolean {
  if (typeof value !== "boolean") throw new ProgramError("other", texts.unexpectedAnswer);
  return value;
}

export class Backend {
  readonly database: Database;
  readonly vault: Vault;
  readonly notesSearch: NotesSearchPort;
  readonly files: FileStore;
  readonly documents: DocumentSource;

  constructor(private readonly call: CommandCall) {
    this.database = coreDatabase(call);
    this.vault = coreVault(call);
    this.notesSearch = coreNotesSearch(call);
    this.files = coreFileStore(call);
    this.documents = coreDocumentSource(call);
  }

  async instancePrimary(): Promise<boolean> {
    return expectBoolean(await this.call("instance_primary", {}));
  }

  async catalogList(): Promise<CatalogList> {
    return (await this.call("catalog_list", {})) as CatalogList;
  }

  async catalogSwitch(id: string): Promise<void> {
    await this.call("catalog_switch", { id });
  }

  async catalogAdd(name: string): Promise<void> {
    await this.call("catalog_add", { name });
  }

  async catalogRemove(id: string): Promise<void> {
    await this.call("catalog_remove", { id });
  }

  async catalogDelete(id: string): Promise<void> {
    await this.call("catalog_delete", { id });
  }

  async dbCompact(): Promise<void> {
    await this.call("db_compact", {});
  }

  async vaultStatus(): Promise<VaultStatus> {
    return (await this.call("vault_status", {})) as VaultStatus;
  }

  async helloStatus(): Promise<HelloStatus> {
    const answer = (await this.call("hello_status", {})) as Record<string, unknown>;
    return { available: expectBoolean(answer["available"]), enabled: expectBoolean(answer["enabled"]) };
  }

  async helloEnable(pin: string): Promise<void> {
    await this.call("hello_enable", { pin });
  }

  async helloDisable(): Promise<void> {
    await this.call("hello_disable", {});
  }

  async vaultCreate(password: string, secret: Uint8Array): Promise<void> {
    await this.call("vault_create", { password, secret: bytesToBase64(secret) });
  }

  async vaultUnlock(password: string): Promise<void> {
    await this.call("vault_unlock", { password });
  }

  async vaultUnlockRecovery(secret: Uint8Array, password: string): Promise<void> {
    await this.call("vault_unlock_recovery", { secret: bytesToBase64(secret), password });
  }

  async vaultLock(): Promise<void> {
    await this.call("vault_lock", {});
  }

  async vaultVerifyCurrent(current: string): Promise<void> {
    await this.call("vault_verify_current", { current });
  }

  async vaultChangePassword(current: string, password: string): Promise<void> {
    await this.call("vault_change_password", { current, password });
  }

  async vaultSetRecovery(current: string, secret: Uint8Array): Promise<void> {
    await this.call("vault_set_recovery", { current, secret: bytesToBase64(secret) });
  }

  /** The recovery secret; the caller zeroes it. */
  async vaultRecoverySecret(): Promise<Uint8Array> {
    return base64ToBytes((await this.call("vault_recovery_secret", {})) as string);
  }

  async vaultSetStrict(on: boolean): Promise<void> {
    await this.call("vault_set_strict", { on });
  }

  async dbOpen(): Promise<void> {
    await this.call("db_open", {});
  }

  /** Three printed shares of the recovery secret, any two of which give it back. */
  async trustedSplit(current: string): Promise<string[]> {
    return (await this.call("trusted_split", { current })) as string[];
  }

  /** Writes a text file of that name into the documents folder; resolves with its path. */
  async fileSave(name: string, contents: string): Promise<string> {
    return (await this.call("file_save", { name, contents })) as string;
  }

  /** The open-file dialog for one backup or handover file; null when cancelled. */
  async pickBackupFile(): Promise<PickedFile | null> {
    const picked = (await this.call("files_pick_import", { exts: ["talvoris"], label: "Záloha Talvoris" })) as PickedFile[];
    return picked[0] ?? null;
  }

  /** The bytes of a file just picked in the open-file dialog. */
  async readPicked(path: string): Promise<Uint8Array> {
    const answer = await this.call("files_read_import", { path });
    if (answer instanceof Uint8Array) return answer;
    throw new ProgramError("other", texts.unexpectedAnswer);
  }

  /** The recovery secret joined from two or more shares; the caller zeroes it. */
  async trustedCombine(parts: readonly string[]): Promise<Uint8Array> {
    return base64ToBytes((await this.call("trusted_combine", { parts })) as string);
  }
}
