// The database and the vault as the core's commands offer them. The page
// passes invoke(); tests pass the same commands of talvoris-host.
import { base64ToBytes, bytesToBase64 } from "../core/base64";
import type { CommandArgs } from "../core/invoke";
import type { Database, Vault, VaultStatus } from "./ports";
import type { NotesSearchPort, SearchResult } from "./search/notes-search";

export type CommandCall = (name: string, args: CommandArgs) => Promise<unknown>;

export function coreDatabase(call: CommandCall, prefix: "db" | "scratch" = "db"): Database {
  return {
    async exec(sql) {
      await call(`${prefix}_exec`, { sql });
    },
    async run(sql, params) {
      return (await call(`${prefix}_run`, { sql, params })) as number;
    },
    async all<T extends object>(sql: string, params: readonly unknown[]) {
      return (await call(`${prefix}_all`, { sql, params })) as T[];
    },
  };
}

export interface ScratchDatabase extends Database {
  close(): Promise<void>;
}

/** A fresh scratch database: encrypted, in the core's memory only, gone when closed. */
export async function openScratch(call: CommandCall): Promise<ScratchDatabase> {
  await call("scratch_open", {});
  return {
    ...coreDatabase(call, "scratch"),
    async close() {
      await call("scratch_close", {});
    },
  };
}

export function coreVault(call: CommandCall): Vault {
  return {
    async status() {
      return (await call("vault_status", {})) as VaultStatus;
    },
    async newClientKey(clientId) {
      return (await call("client_key_new", { clientId })) as string;
    },
    async seal(clientId, wrappedKey, kind, recordId, text) {
      return (await call("record_seal", { clientId, wrappedKey, kind, recordId, text })) as string;
    },
    async open(clientId, wrappedKey, kind, recordId, sealed) {
      return (await call("record_open", { clientId, wrappedKey, kind, recordId, sealed })) as string;
    },
    async startOver(gen, stamp, password, secret) {
      return (await call("vault_start_over", { gen, stamp, password, secret: bytesToBase64(secret) })) as string;
    },
    async oldArchive(gen) {
      return (await call("vault_old_archive", { gen })) as string | null;
    },
    async oldRewrap(archive, credential, keys) {
      const password = "password" in credential ? credential.password : null;
      const secret = "secret" in credential ? bytesToBase64(credential.secret) : null;
      return (await call("vault_old_rewrap", { archive, password, secret, keys })) as string[];
    },
    async oldForget(gen) {
      await call("vault_old_forget", { gen });
    },
    async verifyPassword(password) {
      await call("vault_verify_current", { current: password });
    },
    async combineShares(parts) {
      return base64ToBytes((await call("trusted_combine", { parts })) as string);
    },
  };
}

export function coreNotesSearch(call: CommandCall): NotesSearchPort {
  return async (query) => (await call("notes_search", { query })) as SearchResult;
}
