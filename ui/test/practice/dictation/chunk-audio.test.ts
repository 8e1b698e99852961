import { describe, expect, it } from "vitest";
import { applyGain, toPcm16 } from "../../../src/practice/dictation/chunk-audio";
import { blockLevel, resampleTo16k } from "../../../src/practice/dictation/audio-frames";
import { insertDictated } from "../../../src/practice/dictation/insertion";

describe("gain", () => {
  it.each([
    { peak: 0.05, factor: 8 },
    { peak: 0.1, factor: 5 },
    { peak: 0.3, factor: 1 },
    { peak: 0, factor: 1 },
  ])("a chunk with peak $peak is multiplied by $factor", ({ peak, factor }) => {
    const chunk = Float32Array.from([0, peak / 2, -peak]);
    expect(applyGain(chunk)).toBeCloseTo(factor);
    expect([...chunk]).toEqual([0, Math.fround(peak / 2) * factor, Math.fround(-peak) * factor].map(Math.fround));
  });
});

describe("16-bit samples", () => {
  it("clamps, scales negative values by 32768 and others by 32767, and wipes the floats", () => {
    const chunk = Float32Array.from([0, 1, -1, 2, -2, 0.5, -0.5]);
    const bytes = toPcm16(chunk);
    // Little-endian int16, written out by hand.
    expect(Buffer.from(bytes).toString("hex")).toBe("0000" + "ff7f" + "0080" + "ff7f" + "0080" + "0040" + "00c0");
    expect(chunk.every((value) => value === 0)).toBe(true);
  });
});

describe("level and resampling", () => {
  it.each([
    { rms: 0, level: 0 },
    { rms: 0.001, level: 0 },
    { rms: 0.01, level: 0.4 },
    { rms: 0.316, level: 1 },
  ])("a block with RMS $rms has level $level", ({ rms, level }) => {
    expect(blockLevel(new Float32Array(4096).fill(rms))).toBeCloseTo(level, 2);
  });

  it("averages three inputs at 48 kHz and interpolates at 8 kHz, as the core does", () => {
    const allocate = (length: number) => new Float32Array(length);
    expect([...resampleTo16k(Float32Array.from([0, 0.3, 0.6, 0.3, 0.3, 0.3]), 48_000, allocate)]).toEqual(
      [0.3, 0.3].map(Math.fround),
    );
    expect([...resampleTo16k(Float32Array.from([0, 0.5, 1]), 8_000, allocate)]).toEqual([0, 0.25, 0.5, 0.75, 1, 1]);
  });
});

describe("inserting dictated words", () => {
  it.each([
    { text: "Dobrý deň, pani", at: [9, 9], words: "ahoj", result: "Dobrý deň ahoj, pani", cursor: 14 },
    { text: "", at: [0, 0], words: "Dobrý deň.", result: "Dobrý deň.", cursor: 10 },
    { text: "Prvá veta.", at: [10, 10], words: "Druhá veta.", result: "Prvá veta. Druhá veta.", cursor: 22 },
    { text: "ab cd", at: [0, 0], words: "x", result: "x ab cd", cursor: 1 },
    { text: "zlý text", at: [0, 3], words: "dobrý", result: "dobrý text", cursor: 5 },
    { text: "(áno)", at: [4, 4], words: "nie", result: "(áno nie)", cursor: 8 },
    { text: "a b", at: [1, 1], words: "x", result: "a x b", cursor: 3 },
    { text: "krátky", at: [40, 99], words: "text", result: "krátky text", cursor: 11 },
    { text: "vety", at: [4, 4], words: "hm", result: "vety hm", cursor: 7 },
    { text: "slovo!", at: [5, 5], words: "ešte", result: "slovo ešte!", cursor: 10 },
  ])("$words into $text at $at", ({ text, at, words, result, cursor }) => {
    expect(insertDictated(text, { start: at[0]!, end: at[1]! }, words)).toEqual({ text: result, range: { start: cursor, end: cursor } });
  });
});
