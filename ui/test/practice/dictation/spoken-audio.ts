// Audio for the recorder's tests, made at test time: espeak-ng speaks Slovak
// into a WAV file, sox brings it to 16 kHz and adds silence or noise.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

const SPEECH =
  "Klientka prišla načas a hovorila o strese v práci o tom ako zle spí a ako sa cíti počas dňa " +
  "rozprávali sme sa o rodine o kolegoch a o tom čo by jej pomohlo zvládať ťažké dni";

function run(program: string, args: readonly string[]): void {
  execFileSync(program, args, { stdio: ["ignore", "ignore", "pipe"] });
}

function readRaw(file: string): Float32Array {
  const bytes = readFileSync(file);
  const samples = new Float32Array(bytes.length / 2);
  for (let i = 0; i < samples.length; i += 1) samples[i] = bytes.readInt16LE(i * 2) / 32768;
  return samples;
}

function inTempFolder<T>(work: (folder: string) => T): T {
  const folder = mkdtempSync(path.join(tmpdir(), "talvoris-audio-"));
  try {
    return work(folder);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

const RAW = ["-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "raw"];

/**
 * `seconds` of speech, cut from the sentence spoken again and again; with
 * `gapless`, every pause longer than 50 ms is taken out.
 */
export function speech(seconds: number, options: { gapless?: boolean; silenceAfter?: number } = {}): Float32Array {
  return inTempFolder((folder) => {
    const wav = path.join(folder, "speech.wav");
    const raw = path.join(folder, "speech.raw");
    run("espeak-ng", ["-v", "sk", "-s", "160", "-w", wav, SPEECH]);
    const effects = options.gapless ? ["silence", "-l", "1", "0.05", "0.5%", "-1", "0.05", "0.5%"] : [];
    run("sox", [wav, ...RAW, raw, ...effects, "repeat", "5", "trim", "0", String(seconds), "pad", "0", String(options.silenceAfter ?? 0)]);
    return readRaw(raw);
  });
}

/** Quiet room noise without any speech. */
export function roomNoise(seconds: number): Float32Array {
  return inTempFolder((folder) => {
    const raw = path.join(folder, "noise.raw");
    run("sox", ["-n", ...RAW, raw, "synth", String(seconds), "pinknoise", "vol", "0.01"]);
    return readRaw(raw);
  });
}

/** The recording as the microphone delivers it: blocks of 4096 samples, each a copy. */
export function blocksOf(samples: Float32Array, size = 4096): Float32Array[] {
  const blocks: Float32Array[] = [];
  for (let from = 0; from < samples.length; from += size) blocks.push(samples.slice(from, from + size));
  return blocks;
}
