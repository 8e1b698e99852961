// A model of the user's own through the real core: she picks the generated
// test model in the open dialog, selects it, and the recorder dictates with
// it, spoken audio travelling as raw bodies to talvoris-host.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { readdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, describe, expect, it } from "vitest";
import { coreDictation } from "../../src/app/dictation-backend";
import { DictationRecorder, type Capture, type DictationSink, type Microphone } from "../../src/app/dictation-recorder.svelte";
import type { FullDictationStatus } from "../../src/app/dictation-settings";
import { setTransport } from "../../src/core/invoke";
import { dataFolder, hostMissing, makeTempFolders, startHost, type Host } from "../host";
import { blocksOf, speech } from "../practice/dictation/spoken-audio";

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
const modelMaker = path.join(repoRoot, "build/bin/make-whisper-test-model");
const SPOKEN = " Dobrý deň. Dobrý deň. Ako sa máte?";

/** A microphone that plays `samples` as the page's audio graph would deliver them. */
function playing(samples: Float32Array): Microphone {
  return {
    open: async (onBlock): Promise<Capture> => {
      for (const block of blocksOf(samples)) onBlock(block);
      return { stop: () => undefined };
    },
  };
}

const realTimers = {
  now: () => performance.now(),
  every: (ms: number, task: () => void) => {
    const timer = setInterval(task, ms);
    return () => clearInterval(timer);
  },
  after: (ms: number, task: () => void) => {
    const timer = setTimeout(task, ms);
    return () => clearTimeout(timer);
  },
  nextFrame: (task: () => void) => void setTimeout(task, 0),
};

function plainSink(initial: string): DictationSink & { text(): string } {
  let text = initial;
  return { field: () => null, read: () => text, replace: (next) => (text = next), text: () => text };
}

describe.skipIf(hostMissing || !existsSync(modelMaker))("a dictation model of the user's own", () => {
  const open: Host[] = [];
  const cleanups: (() => Promise<void>)[] = [];
  let restore: (() => void) | null = null;

  afterEach(async () => {
    restore?.();
    for (const host of open.splice(0)) await host.close();
    for (const cleanup of cleanups.splice(0)) await cleanup();
  });

  async function hostPicking(file: string, folders?: Awaited<ReturnType<typeof makeTempFolders>>): Promise<Host> {
    const host = await startHost({ args: [`--test-open-dialog=${file}`], ...(folders ? { folders } : {}) });
    open.push(host);
    const previous = setTransport(host.transport);
    restore = () => setTransport(previous);
    return host;
  }

  async function testModel(folder: string): Promise<string> {
    const file = path.join(folder, "moj-model.bin");
    execFileSync(modelMaker, [file, SPOKEN]);
    return file;
  }

  it("is added from the dialog, offered, selected, and dictated with", async () => {
    const folders = await makeTempFolders();
    cleanups.push(folders.remove);
    const model = await testModel(folders.home);
    const host = await hostPicking(model, folders);

    const added = await host.invoke<{ name: string; bytes: number }>("dictation_add_file");
    expect(added).toEqual({ name: "moj-model.bin", bytes: (await readFile(model)).length });
    let status = await host.invoke<FullDictationStatus>("dictation_status");
    expect(status.models.find((row) => row.kind === "custom")).toMatchObject({ name: "moj-model.bin", license: "vlastný súbor", ready: true, offered: true });
    expect(status.selected).toBe("fast");

    await host.invoke("dictation_select", { kind: "custom" });
    status = await host.invoke<FullDictationStatus>("dictation_status");
    expect(status).toMatchObject({ selected: "custom", model: "ready", modelName: "moj-model.bin" });

    const recorder = new DictationRecorder(coreDictation, playing(speech(3, { silenceAfter: 1 })), realTimers);
    expect(await recorder.check(false)).toBe("ready");
    const sink = plainSink("Úvod.");
    await recorder.start("text", sink);
    await recorder.stop();
    expect(recorder.error).toBe("");
    expect(sink.text()).toBe("Úvod. Dobrý deň. Ako sa máte?");

    const log = await readFile(path.join(dataFolder(folders), "diktovanie-zaznam.txt"), "utf8");
    expect(log).toMatch(/okno: diktovanie \d+ s · úseky poslané 1, ticho 0, s textom 1 · max\. hlasitosť \d+ %\n/);
    expect(log).not.toMatch(/Dobrý|máte|moj-model/);
  });

  it("refuses a file that is not a whisper.cpp model", async () => {
    const folders = await makeTempFolders();
    cleanups.push(folders.remove);
    const random = path.join(folders.home, "nahodny.bin");
    await writeFile(random, Buffer.from(Array.from({ length: 200_000 }, (_, i) => (i * 7919) % 251)));
    const host = await hostPicking(random, folders);
    await expect(host.invoke("dictation_add_file")).rejects.toMatchObject({ code: "model", message: "Súbor nie je model pre whisper.cpp." });
    const status = await host.invoke<FullDictationStatus>("dictation_status");
    expect(status.models.map((row) => row.kind)).toEqual(["fast"]);
    expect(await readdir(path.join(dataFolder(folders), "modely"))).toEqual([]);
  });

  it("fails the check before loading when the file changed after adding", async () => {
    const folders = await makeTempFolders();
    cleanups.push(folders.remove);
    const model = await testModel(folders.home);
    const first = await hostPicking(model, folders);
    await first.invoke("dictation_add_file");
    await first.invoke("dictation_select", { kind: "custom" });
    await first.close();
    open.splice(0);

    const models = path.join(dataFolder(folders), "modely");
    const copy = path.join(models, (await readdir(models)).find((name) => /^vlastny-model-[0-9a-f]{16}\.bin$/.test(name))!);
    const bytes = await readFile(copy);
    bytes[bytes.length - 1] = bytes[bytes.length - 1]! ^ 1;
    await writeFile(copy, bytes);

    const second = await hostPicking(model, folders);
    await expect(second.invoke("dictation_prepare")).rejects.toMatchObject({
      code: "model-hash",
      message: "Vlastný model sa od pridania zmenil – zmažte ho a pridajte znova (Nastavenia › Diktovanie).",
    });
    const log = await readFile(path.join(dataFolder(folders), "diktovanie-zaznam.txt"), "utf8");
    expect(log.match(/model načítaný/g)).toBeNull();
  });
});
