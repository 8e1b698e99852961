// A client's attachments in the real core: a picked file imported into the
// encrypted store, its row with the sealed name, and the same content twice.
import { writeFile, mkdir } from "node:fs/promises";
import path from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { bytesToBase64 } from "../../../src/core/base64";
import { coreDatabase, coreVault } from "../../../src/practice/core-ports";
import { Attachments } from "../../../src/practice/files/attachments";
import { coreFileStore } from "../../../src/practice/files/file-store";
import { Practice } from "../../../src/practice/practice";
import { hostMissing, makeTempFolders, startHost, type Host } from "../../host";
import { addClient, PASSWORD, SettableClock } from "../practice-host";

const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));
const CLIENT = "01JF00000000000000000000JA";

describe.skipIf(hostMissing)("attachments", () => {
  const cleanups: (() => Promise<void>)[] = [];
  afterEach(async () => {
    for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
  });

  /** A practice whose open dialog answers with `picked`, written into the home folder first. */
  async function practiceWithPicked(picked: Record<string, Uint8Array>) {
    const folders = await makeTempFolders();
    cleanups.push(folders.remove);
    const paths: string[] = [];
    for (const [relative, bytes] of Object.entries(picked)) {
      const file = path.join(folders.home, relative);
      await mkdir(path.dirname(file), { recursive: true });
      await writeFile(file, bytes);
      paths.push(file);
    }
    const host: Host = await startHost({
      folders,
      args: ["--test-credential-store=memory", "--test-kdf=cheap", ...paths.map((file) => `--test-open-dialog=${file}`)],
    });
    cleanups.push(async () => {
      await host.close();
    });
    await host.invoke("vault_create", { password: PASSWORD, secret: bytesToBase64(new Uint8Array(16).fill(7)) });
    const call = (name: string, args: Record<string, unknown>) => host.invoke(name, args);
    const practice = await Practice.open(coreDatabase(call), coreVault(call), clock);
    await addClient(practice, CLIENT);
    const store = coreFileStore(call);
    return { practice, store, paths, attachments: new Attachments(practice, store) };
  }

  it("stores a picked picture with its sealed name and finds the same content again", async () => {
    const picture = new Uint8Array(3000).map((_, i) => (i * 7) & 0xff);
    const { practice, store, paths, attachments } = await practiceWithPicked({
      "Downloads/sken.PNG": picture,
      "Dokumenty/kópia.png": picture,
    });
    expect(await store.pick(["png"])).toEqual(paths);

    const first = await attachments.addFromPath(CLIENT, paths[0]!);
    expect(first).toMatchObject({ duplicate: false, recommendDelete: true, path: paths[0] });
    expect(first.attachment).toMatchObject({ name: "sken.PNG", mime: "image/png", kind: "photo", size: 3000 });

    const again = await attachments.addFromPath(CLIENT, paths[1]!);
    expect(again).toMatchObject({ duplicate: true, recommendDelete: false });
    expect(again.attachment.id).toBe(first.attachment.id);
    expect(await attachments.list(CLIENT)).toEqual([first.attachment]);

    const [row] = await practice.db.all<{ chunks: string; meta_sealed: string }>("SELECT chunks, meta_sealed FROM files");
    expect(JSON.parse(row!.chunks)).toHaveLength(1);
    expect(row!.meta_sealed).not.toContain("sken");
    const [entry] = await practice.db.all<{ action: string; detail: string }>(
      "SELECT action, detail FROM journal WHERE action = 'care.attachment'",
    );
    expect(entry).toMatchObject({ action: "care.attachment", detail: "fotka" });
  });

  it("refuses a path the user did not pick", async () => {
    const { attachments } = await practiceWithPicked({});
    await expect(attachments.addFromPath(CLIENT, "/etc/passwd")).rejects.toMatchObject({
      code: "path",
      message: "Prečítať sa dá len súbor, ktorý ste práve vybrali.",
    });
  });
});
