import { describe, expect, it } from "vitest";
import { ProgramError } from "../../src/core/errors";
import { codeToSecret, isRecoveryCode, secretToCode } from "../../src/vault/recovery-code";
import { bytesOf, expectWrongRecovery, hexOf } from "./helpers";
import { trailingBitSet29, trailingBitSet55, vectors, wrongCheckByte } from "./vectors";

const short = vectors[2]!.code;
const long = vectors[4]!.code;
const UNREADABLE = "QR kód sa nepodarilo prečítať celý.";

describe("recovery code", () => {
  it.each(vectors)("encodes $hex and reads it back", async ({ hex, code }) => {
    const secret = bytesOf(hex);
    expect(await secretToCode(secret)).toBe(code);
    expect(hexOf(secret)).toBe(hex);
    expect(hexOf(await codeToSecret(code))).toBe(hex);
  });

  it("has 29 characters after the prefix for 16 bytes and 55 for 32", () => {
    expect([short.length, long.length]).toEqual([5 + 29, 5 + 55]);
  });

  it.each([
    ["lower case", short.toLowerCase(), vectors[2]!.hex],
    ["surrounding white space", `\n  ${long}\t\r\n`, vectors[4]!.hex],
  ])("reads a code in %s", async (_, text, hex) => {
    expect(hexOf(await codeToSecret(text))).toBe(hex);
  });

  it.each([
    ["a wrong check byte", wrongCheckByte],
    ["the unused last bit set", trailingBitSet29],
    ["the unused last three bits set", trailingBitSet55],
    ["a character dropped", short.slice(0, -1)],
    ["a character added", `${short}A`],
    ["a character dropped from a long code", long.slice(0, -1)],
    ["Base32 padding", `${short.slice(0, -1)}=`],
    ["a digit outside the alphabet", `${short.slice(0, -2)}1${short.slice(-1)}`],
    ["a letter with a diacritic", `${short.slice(0, -2)}Á${short.slice(-1)}`],
    ["a space inside", `${short.slice(0, 20)} ${short.slice(21)}`],
    ["no characters", "KSR1:"],
    ["another prefix", `KSR2:${short.slice(5)}`],
  ])("refuses a code with %s", async (_, text) => {
    await expectWrongRecovery(codeToSecret(text), UNREADABLE);
  });

  it.each([0, 17, 31])("refuses to encode a secret of %i bytes", async (length) => {
    await expect(secretToCode(new Uint8Array(length))).rejects.toBeInstanceOf(ProgramError);
  });

  it.each([
    [short, true],
    [`  ksr1:${short.slice(5)}`, true],
    ["Ksr1:", true],
    ["KSR1 AAAA", false],
    [" KSR ", false],
    ["abeceda adresa", false],
  ])("tells %j as a code: %s", (text, expected) => {
    expect(isRecoveryCode(text)).toBe(expected);
  });
});
