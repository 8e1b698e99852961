// An archive sealed here, kept by the real core and read back from its
// backup folder, opens with the practice's recovery secret alone.
import { afterEach, describe, expect, it } from "vitest";
import { base64ToBytes, bytesToBase64 } from "../../../src/core/base64";
import { openArchive, sealArchive } from "../../../src/practice/backup/archive";
import { hostMissing, startHost, type Host } from "../../host";

const TEST_ONLY = ["--test-credential-store=memory", "--test-kdf=cheap"];

describe.skipIf(hostMissing)("backup archives through talvoris-host", () => {
  let host: Host | null = null;
  afterEach(async () => {
    await host?.close();
    host = null;
  });

  it("writes, lists and reads back an archive that opens with the vault's recovery secret", async () => {
    host = await startHost({ args: TEST_ONLY });
    const created = crypto.getRandomValues(new Uint8Array(32));
    await host.invoke("vault_create", { password: "správne heslo 1", secret: bytesToBase64(created) });
    const secret = base64ToBytes(await host.invoke<string>("vault_recovery_secret"));

    const document = JSON.stringify({ format: "talvoris-data", version: 1, exportedAt: "2026-12-13T10:30" });
    const name = "talvoris-zaloha-2026-12-13-1030.talvoris";
    const archive = await sealArchive(secret, document, "2026-12-13T10:30", []);
    const path = await host.invoke<string>("backup_write", { name, contents: archive });
    expect(path.endsWith(`/Documents/Talvoris zálohy/${name}`)).toBe(true);
    expect(await host.invoke("backup_list")).toEqual([{ name, size: new TextEncoder().encode(archive).length }]);

    const read = await host.invoke<string>("backup_read", { name });
    expect((await openArchive(read, secret)).payload).toEqual(JSON.parse(document));
    secret.fill(0);
    created.fill(0);
  });
});
