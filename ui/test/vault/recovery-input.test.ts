import { describe, expect, it } from "vitest";
import { readRecoveryInput } from "../../src/vault/recovery-input";
import { expectWrongRecovery, hexOf } from "./helpers";
import { vectors, wrongCheckByte } from "./vectors";

describe("recovery input", () => {
  it.each(vectors.flatMap(({ hex, words, code }) => [
    ["words", words, hex],
    ["a code", code, hex],
    ["a lower-case code", `  ${code.toLowerCase()}\n`, hex],
  ]))("reads %s", async (_, text, hex) => {
    expect(hexOf(await readRecoveryInput(text))).toBe(hex);
  });

  it.each([
    ["a code with a wrong check byte", wrongCheckByte, "QR kód sa nepodarilo prečítať celý."],
    ["a cut-off code", "ksr1:AAAQ", "QR kód sa nepodarilo prečítať celý."],
    ["a code without its prefix", wrongCheckByte.slice(5), "Treba 12 alebo 24 slov, zadaných je 1."],
    ["an unknown word, named as typed", `Abecedár ${vectors[0]!.words.split(" ").slice(1).join(" ")}`, "Slovo č. 1 („Abecedár“) nie je v zozname."],
  ])("refuses %s", async (_, text, message) => {
    await expectWrongRecovery(readRecoveryInput(text), message);
  });
});
