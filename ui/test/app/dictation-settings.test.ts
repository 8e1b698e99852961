import { describe, expect, it } from "vitest";
import { benchmarkVerdict, dictationSettingsTexts, statusLine, type FullDictationStatus } from "../../src/app/dictation-settings";

const fast = { kind: "fast" as const, name: "KInIT Whisper Small SK (q8_0)", license: "Apache 2.0 · KInIT", bytes: 264_464_624, ready: true, offered: true };
const status: FullDictationStatus = {
  available: true,
  model: "ready",
  modelName: fast.name,
  modelLicense: fast.license,
  modelBytes: fast.bytes,
  downloading: false,
  selected: "fast",
  models: [fast],
};

describe("the dictation settings' texts", () => {
  it.each([
    { status: null, enabled: true, line: "…" },
    { status: { ...status, available: false }, enabled: true, line: "nie je v tejto zostave" },
    { status, enabled: true, line: "zapnuté · rýchly model stiahnutý (264 MB)" },
    { status: { ...status, model: "missing" as const }, enabled: false, line: "vypnuté · rýchly model nie je stiahnutý (264 MB)" },
    { status: { ...status, selected: "custom" as const, modelBytes: 3_145_728 }, enabled: true, line: "zapnuté · vlastný model pridaný (3 MB)" },
    {
      status: { ...status, selected: "custom" as const, model: "missing" as const, modelBytes: 3_145_728 },
      enabled: true,
      line: "zapnuté · vlastný model nie je pridaný (3 MB)",
    },
  ])("status line $line", ({ status, enabled, line }) => {
    expect(statusLine(status, enabled)).toBe(line);
  });

  it("rounds the download's percent down and its sizes to megabytes", () => {
    expect(dictationSettingsTexts.downloading(132_232_311, 264_464_624)).toBe("Sťahuje sa… 49 % (132 MB z 264 MB)");
    expect(dictationSettingsTexts.downloading(264_464_624, 264_464_624)).toBe("Sťahuje sa… 100 % (264 MB z 264 MB)");
    expect(dictationSettingsTexts.notOffered("accurate", 574_041_195)).toBe(
      "Presný model sa už nepoužíva – diktuje sa rýchlym. Môžete ho zmazať a uvoľniť 574 MB.",
    );
    expect(dictationSettingsTexts.deleteTitle("fast", 264_464_624)).toBe("Zmazať rýchly model (264 MB)?");
  });

  it("names a model of the user's own by its file and says it was added, not downloaded", () => {
    const own = { kind: "custom" as const, name: "ggml-small-sk.bin", license: "vlastný súbor", bytes: 487_601_967, ready: true, offered: true };
    expect(dictationSettingsTexts.choice(own)).toBe("Vlastný – ggml-small-sk.bin · vlastný súbor (488 MB)");
    expect(dictationSettingsTexts.choice(fast)).toBe(
      "Rýchly – menší model, prepis približne 5× rýchlejší; menej presný pri menách a odborných výrazoch (264 MB, stiahnutý)",
    );
    expect(dictationSettingsTexts.deleteTitle("custom", own.bytes)).toBe("Zmazať vlastný model (488 MB)?");
    expect(dictationSettingsTexts.deleteText("custom")).toBe("Z tohto počítača sa zmaže. Diktovať ním pôjde až po novom pridaní zo súboru.");
    expect(dictationSettingsTexts.deleteText("fast")).toBe("Z tohto počítača sa zmaže. Diktovať ním pôjde až po novom stiahnutí.");
    expect(dictationSettingsTexts.adding(243_800_983, 487_601_967)).toBe("Pridáva sa… 49 %");
    expect(benchmarkVerdict({ audioSeconds: 5, seconds: 5, threads: 2, system: "AVX2 = 1", model: "custom" }).text).toBe(
      "5 s zvuku sa prepísalo za 5,0 s (vlastný model, 2 vlákna). Diktovanie bude plynulé.",
    );
  });

  it.each([
    {
      seconds: 10,
      threads: 4,
      system: "AVX = 1 | AVX2 = 1 |",
      model: "fast" as const,
      good: true,
      text: "5 s zvuku sa prepísalo za 10,0 s (rýchly model, 4 vlákna). Diktovanie bude plynulé.",
    },
    {
      seconds: 12.34,
      threads: 8,
      system: "AVX2 = 1",
      model: "accurate" as const,
      good: true,
      text: "5 s zvuku sa prepísalo za 12,3 s (presný model, 8 vlákien). Skúste rýchly model (voľba vyššie). Prepis bude pomalší – diktujte kratšie úseky, text dobehne o chvíľu.",
    },
    {
      seconds: 31,
      threads: 1,
      system: "AVX2 = 0",
      model: "fast" as const,
      good: false,
      text: "5 s zvuku sa prepísalo za 31,0 s (rýchly model, 1 vlákna, bez AVX2). Prepis je nezvyčajne pomalý – procesor nemá AVX2. Pošlite nám tento výsledok cez Pomocník › Podpora.",
    },
  ])("speed test of $seconds s", ({ seconds, threads, system, model, good, text }) => {
    expect(benchmarkVerdict({ audioSeconds: 5, seconds, threads, system, model })).toEqual({ good, text });
  });
});
