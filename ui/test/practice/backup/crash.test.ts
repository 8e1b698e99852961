// The real core killed while it writes backup archives, at twenty points
// chosen by a seeded generator: whatever it lists afterwards opens.
import { readdir } from "node:fs/promises";
import path from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { openArchive, sealArchive } from "../../../src/practice/backup/archive";
import { hostMissing, makeTempFolders, startHost, type HostFolders } from "../../host";

const RUNS = 20;
const WRITES = 10;
// Large enough that a kill can land inside a write, its flush or its rename.
const PAYLOAD_BYTES = 512 * 1024;

/** A small generator with a fixed seed, so a failing run can be repeated. */
function seeded(seed: number): () => number {
  let state = seed;
  return () => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return state / 2 ** 32;
  };
}

/** Names a day apart, so every write also thins older archives. */
function archiveName(run: number, write: number): string {
  const day = new Date(Date.UTC(2026, 0, 1 + run * WRITES + write));
  const stamp = day.toISOString().slice(0, 10);
  return `talvoris-zaloha-${stamp}-1030.talvoris`;
}

describe.skipIf(hostMissing)("a backup write killed midway", () => {
  const cleanups: (() => Promise<void>)[] = [];
  afterEach(async () => {
    for (const cleanup of cleanups.splice(0)) await cleanup();
  });

  it("never leaves a listed archive that fails to open", async () => {
    const folders: HostFolders & { remove(): Promise<void> } = await makeTempFolders();
    cleanups.push(folders.remove);
    const secret = crypto.getRandomValues(new Uint8Array(32));
    const filler = "ž".repeat(PAYLOAD_BYTES / 2);
    const random = seeded(20261213);
    const backupFolder = path.join(folders.home, "Documents", "Talvoris zálohy");

    for (let run = 0; run < RUNS; run++) {
      const host = await startHost({ folders });
      const archives = await Promise.all(
        Array.from({ length: WRITES }, (_, write) =>
          sealArchive(secret, JSON.stringify({ format: "talvoris-data", version: 1, run, write, filler }), `2026-01-01T10:${String(write).padStart(2, "0")}`, []),
        ),
      );
      // Every write is queued at once; the kill comes after a seeded number
      // of answers and a seeded pause, so it lands somewhere in the next one.
      const writes = archives.map((contents, write) => host.invoke("backup_write", { name: archiveName(run, write), contents }).then(() => true, () => false));
      const answered = Math.floor(random() * WRITES);
      if (answered > 0) await writes[answered - 1];
      await new Promise((resolve) => setTimeout(resolve, random() * 40));
      await host.crash();
      await Promise.all(writes);

      const after = await startHost({ folders });
      const listed = await after.invoke<{ name: string; size: number }[]>("backup_list");
      for (const { name } of listed) {
        const opened = await openArchive(await after.invoke<string>("backup_read", { name }), secret);
        expect((opened.payload as { format: string }).format, `${name} after run ${run}`).toBe("talvoris-data");
      }
      await after.close();
    }

    // The next write clears what the interrupted ones left behind.
    const last = await startHost({ folders });
    const name = archiveName(RUNS, 0);
    await last.invoke("backup_write", { name, contents: await sealArchive(secret, "{}", "2026-12-13T10:30", []) });
    await last.close();
    const left = await readdir(backupFolder);
    expect(left.filter((file) => file.endsWith(".tmp"))).toEqual([]);
  }, 240_000);
});
