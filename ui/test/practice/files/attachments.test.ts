// A client's attachments in the real core: a picked file imported into the
// encrypted store, its row with the sealed name, and the same content twice.
import { describe, expect, it } from "vitest";
import { Attachments } from "../../../src/practice/files/attachments";
import { coreFileStore } from "../../../src/practice/files/file-store";
import { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { addClient, pickedHosts, SettableClock } from "../practice-host";

const clock = new SettableClock(new Date(2026, 11, 13, 9, 30));
const CLIENT = "01JF00000000000000000000JA";

describe.skipIf(hostMissing)("attachments", () => {
  const start = pickedHosts();

  async function practiceWithPicked(picked: Record<string, Uint8Array>) {
    const { host, db, vault, paths } = await start(picked);
    const practice = await Practice.open(db, vault, clock);
    await addClient(practice, CLIENT);
    const store = coreFileStore((name, args) => host.invoke(name, args));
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
