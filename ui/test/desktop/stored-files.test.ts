// Whole stored files fetched window by window through tlfile://, with a
// fetch that answers as the shell's scheme does.
import { describe, expect, it } from "vitest";
import { fetchStoredFile, storedFileUrl } from "../../src/desktop/stored-files";

const WINDOW = 8 * 1024 * 1024;

/** Serves `file` as the scheme does: 8 MiB per answer, 206 beyond the first window. */
function schemeFetch(file: Uint8Array, requests: string[]): typeof fetch {
  return async (input, init) => {
    const range = new Headers(init?.headers).get("range");
    requests.push(`${String(input)} ${range ?? "-"}`);
    const start = range === null ? 0 : Number(/^bytes=(\d+)-$/.exec(range)![1]);
    const end = Math.min(start + WINDOW, file.length);
    const partial = range !== null || end < file.length;
    const headers: Record<string, string> = partial ? { "content-range": `bytes ${start}-${end - 1}/${file.length}` } : {};
    return new Response(file.slice(start, end), { status: partial ? 206 : 200, headers });
  };
}

describe("stored files", () => {
  it("names a file by its id under the scheme", () => {
    expect(storedFileUrl("01JF2Q8A1B2C3D4E5F6G7H8J9K")).toBe("tlfile://localhost/01JF2Q8A1B2C3D4E5F6G7H8J9K");
  });

  it("follows Content-Range until the whole file is there", async () => {
    for (const size of [0, 1000, WINDOW, WINDOW + 1, 20 * 1024 * 1024]) {
      const file = new Uint8Array(size).map((_, i) => (i * 31) & 0xff);
      const requests: string[] = [];
      const fetched = await fetchStoredFile("F1", schemeFetch(file, requests));
      expect(fetched.length).toBe(size);
      expect(Buffer.from(fetched).equals(Buffer.from(file))).toBe(true);
      expect(requests).toHaveLength(Math.max(1, Math.ceil(size / WINDOW)));
    }
  });

  it("fails plainly on a refusal or a range it did not ask for", async () => {
    await expect(fetchStoredFile("F1", async () => new Response(null, { status: 403 }))).rejects.toThrow(
      "Súbor sa nepodarilo načítať (HTTP 403).",
    );
    const wrongRange = async () =>
      new Response(new Uint8Array(10), { status: 206, headers: { "content-range": "bytes 5-14/100" } });
    await expect(fetchStoredFile("F1", wrongRange)).rejects.toThrow("neznámy rozsah");
  });
});
