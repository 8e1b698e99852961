// Starting over after a restart of the core, with the database key kept in
// the real Secret Service, then bringing an old client key back.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { bytesToBase64 } from "../../src/core/base64";
import { UserError } from "../../src/core/errors";
import { hostMissing, makeTempFolders, startHost } from "../host";

const withSecretService = process.env["TALVORIS_SECRET_SERVICE_TEST"] === "1";
const ARGS = ["--test-kdf=cheap"];

describe.skipIf(hostMissing || !withSecretService)("start over through talvoris-host", () => {
  it("archives the old keys, keeps a safety copy and rewraps an old client key", async () => {
    const folders = await makeTempFolders();
    try {
      const first = await startHost({ folders, args: ARGS });
      await first.invoke("vault_create", { password: "stare heslo 123", secret: bytesToBase64(new Uint8Array(16).fill(1)) });
      const wrapped = await first.invoke<string>("client_key_new", { clientId: "K1" });
      const sealed = await first.invoke<string>("record_seal", {
        clientId: "K1", wrappedKey: wrapped, kind: "note", recordId: "R1", text: "Ahoj",
      });
      expect(await first.close()).toBe(0);

      const second = await startHost({ folders, args: ARGS });
      await second.invoke("db_open");
      const archive = await second.invoke<string>("vault_start_over", {
        gen: 1, stamp: "2026-01-05-0930", password: "nove heslo 1234", secret: bytesToBase64(new Uint8Array(32).fill(2)),
      });
      const open = (wrappedKey: string) =>
        second.invoke("record_open", { clientId: "K1", wrappedKey, kind: "note", recordId: "R1", sealed });
      await expect(open(wrapped)).rejects.toEqual(
        new UserError("record", "Záznam sa nedá otvoriť (iný klient, poškodené údaje)."),
      );

      const [rewrapped] = await second.invoke<string[]>("vault_old_rewrap", {
        archive, password: "stare heslo 123", secret: null, keys: [{ id: "K1", wrapped }],
      });
      expect(rewrapped).not.toBe("");
      await expect(open(rewrapped!)).resolves.toBe("Ahoj");

      const copies = path.join(folders.home, "Documents", "Talvoris zálohy", "pred-novym-heslom-2026-01-05-0930-1");
      expect(readdirSync(copies).sort()).toEqual(expect.arrayContaining(["kluce-stare-1.json", "talvoris.db"]));
      expect(readFileSync(path.join(copies, "kluce-stare-1.json"), "utf8")).toBe(archive);
      expect(existsSync(path.join(folders.dataHome, "eu.talvoris.app", "kluce-stare-1.json"))).toBe(true);
      expect(await second.close()).toBe(0);
    } finally {
      await folders.remove();
    }
  });
});
