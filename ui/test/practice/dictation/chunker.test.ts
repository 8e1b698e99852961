import { afterEach, describe, expect, it, vi } from "vitest";
import { audioBuffers } from "../../../src/practice/dictation/audio-buffers";
import { Chunker, cutPoint } from "../../../src/practice/dictation/chunker";
import { isSilent, toPcm16 } from "../../../src/practice/dictation/chunk-audio";
import { blocksOf, roomNoise, speech } from "./spoken-audio";

const SECOND = 16_000;

function record(samples: Float32Array): { during: Float32Array[]; atStop: Float32Array } {
  const chunker = new Chunker();
  const during = blocksOf(samples).flatMap((block) => chunker.push(block));
  return { during, atStop: chunker.finish() };
}

/** The RMS of frame `index`, computed here on its own. */
function frameRms(samples: Float32Array, index: number): number {
  const frame = samples.subarray(index * 1600, (index + 1) * 1600);
  return Math.sqrt(frame.reduce((sum, value) => sum + value * value, 0) / frame.length);
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe("cutting speech into chunks", () => {
  it("sends 4 s of speech stopped before 5 s as one chunk at stop", () => {
    const { during, atStop } = record(speech(4, { silenceAfter: 0.8 }));
    expect(during).toEqual([]);
    expect(atStop.length).toBe(4.8 * SECOND);
    expect(isSilent(atStop)).toBe(false);
  });

  it("cuts 4 s of speech followed by silence in the middle of the first pause after 4.5 s", () => {
    const { during, atStop } = record(speech(4, { silenceAfter: 3 }));
    // Frames 45..49 are the first quiet run searched; the cut is at frame 47.
    expect(during.map((chunk) => chunk.length)).toEqual([47 * 1600]);
    expect(isSilent(during[0]!)).toBe(false);
    expect(isSilent(atStop)).toBe(true);
  });

  it("cuts 20 s of speech without a pause at the quietest frame between 10 s and 15 s", () => {
    const audio = speech(20, { gapless: true });
    const { during } = record(audio);
    const first = during[0]!;
    expect(first.length).toBeGreaterThanOrEqual(10 * SECOND);
    expect(first.length).toBeLessThan(15 * SECOND);
    const cutFrame = first.length / 1600;
    for (let frame = 100; frame < 150; frame += 1) {
      expect(frameRms(audio, cutFrame)).toBeLessThanOrEqual(frameRms(audio, frame));
    }
  });

  it("finds no cut in a buffer shorter than 5 s, or in speech under 15 s without a pause", () => {
    expect(cutPoint(new Float32Array(79_999))).toBeNull();
    expect(cutPoint(speech(12, { gapless: true }))).toBeNull();
  });

  it("prefers frame 149 when the candidates are equally quiet", () => {
    expect(cutPoint(new Float32Array(15 * SECOND).fill(0.5))).toBe(149 * 1600);
  });
});

describe("wiping the samples", () => {
  it("leaves every block, joined buffer and emitted chunk zero once handed on, on cancel too", () => {
    const allocated = vi.spyOn(audioBuffers, "samples");
    const blocks = blocksOf(speech(18, { gapless: true }));
    const chunker = new Chunker();
    const chunks = blocks.slice(0, -10).flatMap((block) => chunker.push(block));
    expect(chunks.length).toBe(1);
    chunker.clear();
    for (const chunk of chunks) toPcm16(chunk);
    const buffers = [...blocks.slice(0, -10), ...allocated.mock.results.map((result) => result.value as Float32Array)];
    expect(buffers.filter((buffer) => buffer.some((value) => value !== 0))).toEqual([]);
  });
});

describe("the silence test", () => {
  it("counts room noise as silent and speech as not", () => {
    expect(isSilent(roomNoise(6))).toBe(true);
    expect(isSilent(speech(3))).toBe(false);
    expect(isSilent(new Float32Array(1599).fill(0.5))).toBe(true);
  });
});
