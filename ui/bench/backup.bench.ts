// A whole backup of a practice of 1,000 clients with 10 notes each and
// 100 MiB of attachments, part by part, each beside what it cannot be
// faster than:
//   chunk put   every file into backup chunks, against a plain copy of the store's files
//   export      the data document (every registered section), against reading the rows
//   seal        the archive, against bare AES-256-GCM over the same bytes
//   write       backup_write, against writing the same text with Node
// TALVORIS_BENCH_CLIENTS and TALVORIS_BENCH_MIB make it smaller for a quick look.
import { cp, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { performance } from "node:perf_hooks";
import { afterAll, describe, it } from "vitest";
import { bytesToBase64 } from "../src/core/base64";
import { sealArchive } from "../src/practice/backup/archive";
import { coreDatabase, coreVault } from "../src/practice/core-ports";
import { exportAll } from "../src/practice/data-document/document";
import { coreFileStore } from "../src/practice/files/file-store";
import { Practice } from "../src/practice/practice";
import { dataFolder, startHost, type Host } from "../test/host";

const CLIENTS = Number(process.env["TALVORIS_BENCH_CLIENTS"] ?? 1000);
const NOTES_PER_CLIENT = 10;
const ATTACHMENT_MIB = Number(process.env["TALVORIS_BENCH_MIB"] ?? 100);
const FILE_MIB = 2;

const clock = { now: () => new Date(2026, 11, 13, 9, 30) };
const NOTE_TEXT =
  "Klientka prichádza s obavami z návratu do práce. Pracovali sme na pláne krokov, " +
  "rozobrali spúšťače úzkosti a dohodli domácu úlohu: denník situácií a hodnotenie napätia 0–10.";

/** Bytes that neither repeat nor compress, as a scanned picture's would not. */
function noise(size: number, seed: number): Uint8Array {
  const bytes = new Uint8Array(size);
  let state = seed * 2654435761 || 1;
  for (let i = 0; i < size; i++) {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    bytes[i] = state & 0xff;
  }
  return bytes;
}

async function timed<T>(work: () => Promise<T>): Promise<{ value: T; ms: number }> {
  const start = performance.now();
  const value = await work();
  return { value, ms: performance.now() - start };
}

const rows: { part: string; ours: number; floor: number; against: string }[] = [];
function report(part: string, ours: number, floor: number, against: string): void {
  rows.push({ part, ours, floor, against });
}

describe("backup of a large practice", () => {
  let host: Host | null = null;
  afterAll(async () => {
    await host?.close();
    console.log(`\nBackup of ${CLIENTS} clients × ${NOTES_PER_CLIENT} notes + ${ATTACHMENT_MIB} MiB of attachments`);
    console.log("part".padEnd(22) + "ours ms".padStart(10) + "floor ms".padStart(10) + "  ratio  floor");
    for (const row of rows) {
      const ratio = row.floor > 0 ? (row.ours / row.floor).toFixed(1) : "–";
      console.log(row.part.padEnd(22) + row.ours.toFixed(0).padStart(10) + row.floor.toFixed(0).padStart(10) + `  ${ratio.padStart(5)}  ${row.against}`);
    }
  });

  it("times each part beside its floor", async () => {
    host = await startHost({ args: ["--test-credential-store=memory", "--test-kdf=cheap"] });
    const secret = crypto.getRandomValues(new Uint8Array(32));
    await host.invoke("vault_create", { password: "správne heslo 1", secret: bytesToBase64(secret) });
    const call = (name: string, args: Record<string, unknown>) => host!.invoke(name, args);
    const store = coreFileStore(call);
    const practice = await Practice.open(coreDatabase(call), coreVault(call), clock, store);

    // The practice, made through the domain as the user would make it.
    const clientIds: string[] = [];
    for (let c = 0; c < CLIENTS; c++) {
      const client = await practice.clients.create({ first_name: `Klient${c}`, last_name: "Benchmarkový" });
      clientIds.push(client.id);
      for (let n = 0; n < NOTES_PER_CLIENT; n++) {
        await practice.notes.save({ client_id: client.id, kind: "note", date: `2026-${String(1 + (n % 12)).padStart(2, "0")}-10`, text: `${NOTE_TEXT} (${n})`, finished: false });
      }
    }
    const files = Math.round(ATTACHMENT_MIB / FILE_MIB);
    for (let f = 0; f < files; f++) {
      const clientId = clientIds[f % clientIds.length]!;
      const id = `01JF0000000000000000BEN${String(f).padStart(3, "0")}`;
      const stored = await store.importBytes(clientId, id, `sken-${f}.png`, "image/png", bytesToBase64(noise(FILE_MIB * 1024 * 1024, f + 1)));
      const meta = await practice.sealed.seal(practice.db, { table: "clients", id: clientId }, "attachment", `${id}-m`, JSON.stringify({ name: `sken-${f}.png`, mime: "image/png" }));
      await practice.db.run(
        "INSERT INTO files (id, owner, client_id, kind, size, chunks, fingerprint, meta_sealed, created_at) VALUES (?, 'client', ?, 'photo', ?, ?, ?, ?, ?)",
        [id, clientId, stored.size, JSON.stringify(stored.chunks), stored.fingerprint, meta, practice.stamp()],
      );
    }

    // Chunk put, the first time (every chunk written), against copying the store's files.
    const scratch = await mkdtemp(path.join(tmpdir(), "talvoris-bench-"));
    try {
      const cold = await timed(() => store.backupPut());
      const copy = await timed(() => cp(path.join(dataFolder(host!.folders), "subory"), path.join(scratch, "subory"), { recursive: true }));
      report("chunk put (first)", cold.ms, copy.ms, "copy of the store's chunk files");
      const warm = await timed(() => store.backupPut());
      report("chunk put (again)", warm.ms, copy.ms, "copy of the store's chunk files");

      // The document, with a chunk put that finds every chunk in place.
      const exported = await timed(() => exportAll(practice, { fileChunks: true }));
      const read = await timed(() => practice.db.all("SELECT * FROM notes", []));
      report("export", exported.ms, read.ms, "SELECT of the notes rows, sealed");

      const text = JSON.stringify(exported.value);
      const chunkNames = [...new Set(Object.values(cold.value).flat())];
      const sealed = await timed(() => sealArchive(secret, text, exported.value.exportedAt, chunkNames));
      const bare = await timed(async () => {
        const key = await crypto.subtle.importKey("raw", crypto.getRandomValues(new Uint8Array(32)), "AES-GCM", false, ["encrypt"]);
        return crypto.subtle.encrypt({ name: "AES-GCM", iv: crypto.getRandomValues(new Uint8Array(12)) }, key, new TextEncoder().encode(text));
      });
      report("seal", sealed.ms, bare.ms, "bare AES-256-GCM over the document");

      const name = "talvoris-zaloha-2026-12-13-0930.talvoris";
      const written = await timed(() => host!.invoke("backup_write", { name, contents: sealed.value }));
      const plain = await timed(() => writeFile(path.join(scratch, name), sealed.value, { flush: true }));
      report("write", written.ms, plain.ms, "writeFile of the same text");
      report("whole backup", cold.ms + exported.ms + sealed.ms + written.ms, copy.ms + read.ms + bare.ms + plain.ms, "sum of the floors");
    } finally {
      await rm(scratch, { recursive: true, force: true });
    }
  });
});
