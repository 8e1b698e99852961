// Stored files in the real window: a picture added to a client through the
// (preset) open dialog and shown through tlfile://, large files served in
// 8 MiB windows, a damaged chunk, an HTML attachment that runs nothing in a
// frame, and every answer refused once the records are locked.
import { readdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { freshEnvironment } from "./harness/environment";
import { callFromPage } from "./harness/page";
import { picture } from "./harness/pictures";
import { addClient, screenshot, setUpPractice, testid, waitForScreen } from "./harness/practice";

const PASSWORD = "jarné ráno 2026";
const MiB = 1024 * 1024;

interface Served {
  readonly status: number;
  readonly range: string | null;
  readonly type: string | null;
  readonly length: number;
}

/** Fetches tlfile://localhost/<id> from the page. */
async function fetchStored(browser: Browser, id: string, range?: string): Promise<Served> {
  return await browser.execute(
    async (fileId, wanted): Promise<Served> => {
      const response = await fetch(`tlfile://localhost/${fileId}`, wanted === "" ? {} : { headers: { Range: wanted } });
      const body = await response.arrayBuffer();
      return {
        status: response.status,
        range: response.headers.get("content-range"),
        type: response.headers.get("content-type"),
        length: body.byteLength,
      };
    },
    id,
    range ?? "",
  );
}

async function pageCall<T>(browser: Browser, command: string, args: object): Promise<T> {
  const answer = await callFromPage(browser, { command, body: JSON.stringify(args) });
  expect(answer.status, answer.body).toBe(200);
  return JSON.parse(answer.body) as T;
}

describe("stored files in the real window", () => {
  let program: RunningProgram;
  let browser: Browser;
  let files: { id: string; size: number; chunks: string }[];
  const picked: string[] = [];

  beforeAll(async () => {
    const environment = await freshEnvironment(inject("display"));
    const home = environment.variables["HOME"]!;
    const large = Buffer.alloc(20 * MiB);
    for (let i = 0; i < large.length; i += 4096) large[i] = i & 0xff;
    for (const [name, bytes] of [
      ["foto-z-terapie.png", picture()],
      ["nahravka.webm", large],
    ] as const) {
      const file = path.join(home, name);
      await writeFile(file, bytes);
      picked.push(file);
    }
    program = await startProgram(inject("display"), {
      environment,
      args: picked.map((file) => `--test-open-dialog=${file}`),
    });
    browser = program.browser;
    await setUpPractice(browser, PASSWORD);
  });

  it("adds a picture through the dialog and shows it on the card", async () => {
    await addClient(browser, "Jana", "Nováková", "0905 123 456");
    await testid(browser, "tab-attachments").click();
    await waitForScreen(browser, "client-files");
    expect(await testid(browser, "no-files").getText()).toBe("Zatiaľ žiadne súbory.");
    await testid(browser, "add-file").click();
    await expect.poll(() => browser.$$("[data-testid=client-file]").length, { timeout: 30_000 }).toBe(2);
    const picture = await testid(browser, "file-picture");
    await expect
      .poll(() => browser.execute((image) => (image as unknown as HTMLImageElement).naturalWidth, picture), { timeout: 15_000 })
      .toBe(600);
    expect(await browser.$$("[data-testid=file-name]").map((name) => name.getText())).toEqual(
      expect.arrayContaining(["foto-z-terapie.png", "nahravka.webm"]),
    );
    await picture.scrollIntoView();
    await screenshot(browser, "client-files");
    files = await pageCall(browser, "db_all", { sql: "SELECT id, size, chunks FROM files ORDER BY size", params: [] });
    expect(files.map((file) => file.size)).toEqual([(await readFile(picked[0]!)).length, 20 * MiB]);
  });

  it("serves a small file whole and a large one in 8 MiB windows", async () => {
    const [small, large] = files;
    expect(await fetchStored(browser, small!.id)).toEqual({ status: 200, range: null, type: "image/png", length: small!.size });
    expect(await fetchStored(browser, large!.id)).toEqual({
      status: 206,
      range: "bytes 0-8388607/20971520",
      type: "audio/webm",
      length: 8 * MiB,
    });
    expect(await fetchStored(browser, large!.id, "bytes=-100")).toMatchObject({ status: 206, range: "bytes 20971420-20971519/20971520" });
    expect(await fetchStored(browser, "01JFNOSUCHFILE000000000000")).toMatchObject({ status: 404, length: 0 });
  });

  it("plays a recording from a blob of its fetched bytes", async () => {
    const rows = await browser.$$("[data-testid=client-file]");
    for (const row of rows) {
      if ((await row.$("[data-testid=file-name]").getText()) !== "nahravka.webm") continue;
      await row.$("[data-testid=play-file]").click();
    }
    const player = await testid(browser, "file-player");
    await player.waitForExist({ timeout: 30_000 });
    expect(await player.getAttribute("src")).toMatch(/^blob:/);
  });

  it("runs no script of a stored HTML page shown in a frame", async () => {
    const [client] = await pageCall<{ id: string; key_wrapped: string }[]>(browser, "db_all", {
      sql: "SELECT id, key_wrapped FROM clients",
      params: [],
    });
    const html = "<!doctype html><title>x</title><p id=page>Stránka</p><script>parent.postMessage('ran', '*')</script>";
    const id = "01JFHTMLATTACHMENT00000000";
    const stored = await pageCall<{ chunks: string[]; size: number; fingerprint: string }>(browser, "files_import_bytes", {
      ownerId: client!.id,
      fileId: id,
      name: "stranka.html",
      mime: "text/html",
      data: Buffer.from(html).toString("base64"),
    });
    const meta = await pageCall<string>(browser, "record_seal", {
      clientId: client!.id,
      wrappedKey: client!.key_wrapped,
      kind: "attachment",
      recordId: `${id}-m`,
      text: JSON.stringify({ name: "stranka.html", mime: "text/html" }),
    });
    await pageCall(browser, "db_run", {
      sql: "INSERT INTO files (id, owner, client_id, kind, size, chunks, fingerprint, meta_sealed, created_at) VALUES (?, 'client', ?, 'file', ?, ?, ?, ?, '2026-12-13T10:00')",
      params: [id, client!.id, stored.size, JSON.stringify(stored.chunks), stored.fingerprint, meta],
    });
    const outcome = await browser.execute(async (fileId) => {
      const heard = new Promise<string>((resolve) => {
        window.addEventListener("message", (event) => resolve(String(event.data)), { once: true });
        setTimeout(() => resolve("nothing ran"), 3000);
      });
      const frame = document.createElement("iframe");
      frame.src = `tlfile://localhost/${fileId}`;
      document.body.append(frame);
      const result = await heard;
      frame.remove();
      return result;
    }, id);
    expect(outcome).toBe("nothing ran");
  });

  it("answers 500 for a damaged chunk", async () => {
    const large = files[1]!;
    const chunks = JSON.parse(large.chunks) as string[];
    const chunkFile = path.join(program.environment.dataFolder, "subory", `${chunks[2]}.ksc`);
    expect(await readdir(path.dirname(chunkFile))).toContain(`${chunks[2]}.ksc`);
    const bytes = await readFile(chunkFile);
    bytes[100] = bytes[100]! ^ 0x55;
    await writeFile(chunkFile, bytes);
    expect(await fetchStored(browser, large.id, "bytes=8388608-")).toMatchObject({ status: 500, length: 0 });
    expect(await fetchStored(browser, large.id, "bytes=0-99")).toMatchObject({ status: 206, length: 100 });
  });

  it("answers 403 once the records are locked", async () => {
    await testid(browser, "lock").click();
    await waitForScreen(browser, "lock-screen");
    expect(await fetchStored(browser, files[0]!.id)).toMatchObject({ status: 403, length: 0, type: null });
  });
});
