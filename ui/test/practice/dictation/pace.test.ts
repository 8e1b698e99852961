import { describe, expect, it } from "vitest";
import { finishingProgress, nextRate } from "../../../src/practice/dictation/pace";
import { scoreLine, scoreSentence, TEST_SENTENCE } from "../../../src/practice/dictation/test-sentence";
import { summaryLine } from "../../../src/practice/dictation/recorder-texts";

describe("recognition rate", () => {
  it("takes the first measurement as it is and averages later ones half-and-half, a chunk counting at least 1 s", () => {
    expect(nextRate(1, 0, 2, 4)).toBe(0.5);
    expect(nextRate(0.5, 1, 1.5, 0.5)).toBe(1);
  });
});

describe("progress while finishing", () => {
  it.each([
    { since: 0, pending: 10, rate: 0.5, progress: 0 },
    { since: 3, pending: 10, rate: 0.5, progress: 0.4 },
    { since: 1, pending: 0, rate: 1, progress: 0.4 },
    { since: 6, pending: 10, rate: 0.5, progress: 0.8 },
    { since: 12, pending: 10, rate: 0.5, progress: 0.8 + 0.15 * (1 - Math.exp(-1)) },
    { since: 1000, pending: 10, rate: 0.5, progress: 0.95 },
  ])("after $since s with $pending s pending at rate $rate is $progress", ({ since, pending, rate, progress }) => {
    expect(finishingProgress(since, pending, rate)).toBeCloseTo(progress, 10);
  });
});

describe("the test sentence", () => {
  it.each([
    { heard: TEST_SENTENCE, line: "skúšobná veta: zhoda 14/14 slov" },
    { heard: "klientka prišla NAČAS, hovorila o strese v práci a o tom ako zle spí spí", line: "skúšobná veta: zhoda 14/14 slov, 1 navyše" },
    { heard: "Klientka prisla nacas.", line: "skúšobná veta: zhoda 1/14 slov, 2 navyše" },
    { heard: "", line: "skúšobná veta: zhoda 0/14 slov" },
  ])("scores $heard", ({ heard, line }) => {
    expect(scoreLine(scoreSentence(TEST_SENTENCE, heard), "")).toBe(line);
  });

  it("compares composed and decomposed letters alike and logs the error", () => {
    const decomposed = TEST_SENTENCE.normalize("NFD");
    expect(scoreLine(scoreSentence(TEST_SENTENCE, decomposed), "Prepis je zrušený.")).toBe(
      "skúšobná veta: zhoda 14/14 slov · chyba: Prepis je zrušený.",
    );
  });
});

describe("the summary line", () => {
  it("counts and never quotes", () => {
    expect(summaryLine(12, 3, 1, 2, 0.456, "")).toBe("diktovanie 12 s · úseky poslané 3, ticho 1, s textom 2 · max. hlasitosť 46 %");
    expect(summaryLine(2, 0, 0, 0, 0, "Prepis je zrušený.")).toBe(
      "diktovanie 2 s · úseky poslané 0, ticho 0, s textom 0 · max. hlasitosť 0 % · chyba: Prepis je zrušený.",
    );
  });
});
