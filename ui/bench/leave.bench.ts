// The leave package of a practice of 300 clients with 10 notes each, against
// the real core, beside what it cannot be faster than: the data document it
// is made from (every row read and every note opened) plus deflating the two
// fonts its PDFs embed, once. It also shows how much memory grew at the peak.
// TALVORIS_BENCH_CLIENTS makes it smaller for a quick look.
import { performance } from "node:perf_hooks";
import { zlibSync } from "fflate";
import { afterAll, describe, it } from "vitest";
import { bytesToBase64 } from "../src/core/base64";
import { coreDatabase, coreVault } from "../src/practice/core-ports";
import { exportAll } from "../src/practice/data-document/document";
import { buildLeavePackage } from "../src/practice/leave/leave-package";
import { Practice } from "../src/practice/practice";
import { startHost, type Host } from "../test/host";
import { testFonts } from "../test/practice/exports/pdf-fixture";

const CLIENTS = Number(process.env["TALVORIS_BENCH_CLIENTS"] ?? 300);
const NOTES_PER_CLIENT = 10;
const clock = { now: () => new Date(2026, 11, 13, 9, 30) };
const NOTE_TEXT =
  "Klientka prichádza s obavami z návratu do práce. Pracovali sme na pláne krokov, " +
  "rozobrali spúšťače úzkosti a dohodli domácu úlohu: denník situácií a hodnotenie napätia 0–10.";

describe("leave package of a large practice", () => {
  let host: Host | null = null;
  afterAll(async () => {
    await host?.close();
  });

  it("times the package beside its floor", async () => {
    host = await startHost({ args: ["--test-credential-store=memory", "--test-kdf=cheap"] });
    const secret = crypto.getRandomValues(new Uint8Array(32));
    await host.invoke("vault_create", { password: "správne heslo 1", secret: bytesToBase64(secret) });
    const call = (name: string, args: Record<string, unknown>) => host!.invoke(name, args);
    const practice = await Practice.open(coreDatabase(call), coreVault(call), clock);
    for (let c = 0; c < CLIENTS; c++) {
      const client = await practice.clients.create({ first_name: `Klient${c}`, last_name: "Benchmarkový" });
      for (let n = 0; n < NOTES_PER_CLIENT; n++) {
        await practice.notes.save({ client_id: client.id, kind: "note", date: `2026-0${1 + (n % 9)}-1${n % 10}`, text: `${NOTE_TEXT} (${n})`, finished: false });
      }
    }
    const fonts = await testFonts();

    // The PDFs and the ZIP live in array buffers, outside the JavaScript heap.
    const used = () => process.memoryUsage().heapUsed + process.memoryUsage().arrayBuffers;
    const heapBefore = used();
    let heapPeak = heapBefore;
    const start = performance.now();
    const made = await buildLeavePackage(practice, {
      fonts,
      created: clock.now(),
      onProgress: () => (heapPeak = Math.max(heapPeak, used())),
    });
    const ours = performance.now() - start;

    const floorStart = performance.now();
    await exportAll(practice, { fileChunks: false });
    const exported = performance.now() - floorStart;
    const deflateStart = performance.now();
    zlibSync(fonts.regular.bytes, { level: 6 });
    zlibSync(fonts.bold.bytes, { level: 6 });
    const deflate = performance.now() - deflateStart;

    const mib = (bytes: number) => (bytes / 1024 / 1024).toFixed(1);
    console.log(
      `\nLeave package of ${CLIENTS} clients × ${NOTES_PER_CLIENT} notes (${mib(made.bytes.length)} MiB):\n` +
        `  ours  ${ours.toFixed(0)} ms, heap and buffers grew at most ${mib(heapPeak - heapBefore)} MiB\n` +
        `  floor ${(exported + deflate).toFixed(0)} ms  (data document ${exported.toFixed(0)} ms + deflating both fonts once ${deflate.toFixed(0)} ms)`,
    );
  });
});
