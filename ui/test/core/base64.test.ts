import { describe, expect, it } from "vitest";
import { base64ToBytes, bytesToBase64 } from "../../src/core/base64";
import { ProgramError } from "../../src/core/errors";

const ascii = (text: string) => new TextEncoder().encode(text);

// Pseudo-random but reproducible, so a failure can be replayed.
function patterned(length: number): Uint8Array {
  const bytes = new Uint8Array(length);
  let state = 0x9e3779b9;
  for (let i = 0; i < length; i += 1) {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    bytes[i] = state & 0xff;
  }
  return bytes;
}

describe("Base64", () => {
  // RFC 4648, section 10.
  it.each([
    ["", ""],
    ["f", "Zg=="],
    ["fo", "Zm8="],
    ["foo", "Zm9v"],
    ["foob", "Zm9vYg=="],
    ["fooba", "Zm9vYmE="],
    ["foobar", "Zm9vYmFy"],
  ])("encodes and decodes %j as %j", (plain, encoded) => {
    expect(bytesToBase64(ascii(plain))).toBe(encoded);
    expect(base64ToBytes(encoded)).toEqual(ascii(plain));
  });

  // Node's Buffer is an independent encoder. The sizes cross the 32768-byte
  // slices at every remainder mod 3, where a slice-wise encoder would pad mid-stream.
  it.each([256, 32767, 32768, 32769, 3 * 32768 + 1000, 3 * 32768 + 1001, 4 * 32768 + 2])(
    "agrees with Node's Buffer on %i bytes",
    (length) => {
      const bytes = length === 256 ? Uint8Array.from({ length }, (_, i) => i) : patterned(length);
      const expected = Buffer.from(bytes).toString("base64");
      expect(bytesToBase64(bytes)).toBe(expected);
      const decoded = base64ToBytes(expected);
      expect(decoded).toBeInstanceOf(Uint8Array);
      // Buffer's comparison: toEqual walks large arrays element by element.
      expect(Buffer.from(decoded).equals(bytes)).toBe(true);
    },
  );

  it("reports text that is not Base64 as a program error", () => {
    expect(() => base64ToBytes("Zm9v!")).toThrow(ProgramError);
  });
});
