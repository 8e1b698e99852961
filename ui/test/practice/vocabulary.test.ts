// Labels filled for each mode: nouns by number and case, gender and mode
// alternatives, and the school and coaching words for records and sessions.
import { describe, expect, it } from "vitest";
import { fillLabel, vocabularyOf } from "../../src/practice/vocabulary";

describe("vocabulary", () => {
  const label = "{Many.nom} bez {one.gen}: {g:prišiel|prišlo} na sedenie, {p:súkromne|v škole}; Zápisy a zápismi, Sedenia";
  it.each([
    ["private", false, "Klienti bez klienta: prišiel na sedenie, súkromne; Zápisy a zápismi, Sedenia"],
    ["private", true, "Klienti bez klienta: prišiel na stretnutie, súkromne; Zápisy a zápismi, Stretnutia"],
    ["school", false, "Žiaci bez žiaka: prišiel na stretnutie, v škole; Záznamy a záznamami, Stretnutia"],
    ["cpp", false, "Deti bez dieťaťa: prišlo na stretnutie, v škole; Záznamy a záznamami, Stretnutia"],
  ] as const)("fills a label for %s (coaching %s)", (mode, coaching, filled) => {
    expect(fillLabel(label, vocabularyOf(mode, coaching))).toBe(filled);
  });

  it("leaves words that only begin like a record word, and unknown placeholders, as they are", () => {
    expect(fillLabel("zápisník {one.xyz} {x}", vocabularyOf("school", false))).toBe("zápisník {one.xyz} {x}");
  });
});
