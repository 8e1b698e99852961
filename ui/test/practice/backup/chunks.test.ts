// The user interface's chunk opener against chunks sealed by Python, and the
// English texts of each way a chunk fails.
import { describe, expect, it } from "vitest";
import { assembleChunks, ChunkError, ChunkKeys, chunkTexts } from "../../../src/practice/backup/chunks";
import { wordsToSecret } from "../../../src/vault/recovery-words";
import { chunkVectors } from "./vectors";

const bytes = (hex: string) => Uint8Array.from(Buffer.from(hex, "hex"));
const keysFor = async (words: string) => ChunkKeys.derive(await wordsToSecret(words));

async function reason(open: () => Promise<unknown>): Promise<string> {
  try {
    await open();
    return "opened";
  } catch (error) {
    if (error instanceof ChunkError) return error.message;
    throw error;
  }
}

describe("backup chunks", () => {
  it("names and opens chunks sealed by Python with the 12 or 24 words", async () => {
    for (const vector of chunkVectors) {
      const keys = await keysFor(vector.words);
      expect(await keys.nameOf(bytes(vector.piece))).toBe(vector.name);
      expect(Buffer.from(await keys.open(vector.name, bytes(vector.blob))).toString("hex")).toBe(vector.piece);
    }
  });

  it("tells which way a chunk fails to open", async () => {
    const [empty, short, long] = chunkVectors;
    const twelveWords = chunkVectors[3]!.words;
    const keys = await keysFor(short!.words);
    const flipped = (at: number) => {
      const copy = bytes(short!.blob);
      copy[at]! ^= 1;
      return copy;
    };
    const otherKeys = await keysFor(twelveWords);
    const cases: [string, () => Promise<unknown>, string][] = [
      ["upper-case name", () => keys.open(short!.name.toUpperCase(), bytes(short!.blob)), chunkTexts.invalidName],
      ["name too short", () => keys.open(short!.name.slice(1), bytes(short!.blob)), chunkTexts.invalidName],
      ["31 bytes", () => keys.open(short!.name, bytes(short!.blob).slice(0, 31)), chunkTexts.notChunk],
      ["another magic", () => keys.open(short!.name, flipped(0)), chunkTexts.notChunk],
      ["a changed tag", () => keys.open(short!.name, flipped(bytes(short!.blob).length - 1)), chunkTexts.wrongCode],
      ["under another name", () => keys.open(long!.name, bytes(short!.blob)), chunkTexts.wrongCode],
      ["the 12 words' keys", () => otherKeys.open(short!.name, bytes(short!.blob)), chunkTexts.wrongCode],
    ];
    for (const [what, open, expected] of cases) expect(await reason(open), what).toBe(expected);
    expect(await reason(() => keys.open(empty!.name, bytes(empty!.blob)))).toBe("opened");
  });

  it("assembles a file from its chunks and names the one missing", async () => {
    const [empty, short, long] = chunkVectors;
    const keys = await keysFor(short!.words);
    const files = new Map([empty!, short!, long!].map((v) => [v.name, bytes(v.blob)]));
    const read = async (name: string) => files.get(name) ?? null;
    const whole = await assembleChunks(keys, [short!.name, empty!.name, long!.name], read);
    expect(Buffer.from(whole).toString("hex")).toBe(short!.piece + long!.piece);

    files.delete(long!.name);
    await expect(assembleChunks(keys, [short!.name, long!.name], read)).rejects.toThrow(
      `Chunk ${long!.name.slice(0, 12)}… is missing – select the whole chunk folder of this backup.`,
    );
  });
});
