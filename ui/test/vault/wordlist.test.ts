import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import { normalizeWord } from "../../src/vault/recovery-words";
import { RECOVERY_WORDS } from "../../src/vault/wordlist";
import { wordListSha256 } from "./vectors";

describe("recovery word list", () => {
  it("holds 2048 words, each with at least four letters", () => {
    expect(RECOVERY_WORDS).toHaveLength(2048);
    const short = RECOVERY_WORDS.filter((word) => normalizeWord(word).length < 4);
    expect(short).toEqual([]);
  });

  it("names every word unambiguously by its first four letters without diacritics", () => {
    const byPrefix = new Map<string, string[]>();
    for (const word of RECOVERY_WORDS) {
      const prefix = normalizeWord(word).slice(0, 4);
      byPrefix.set(prefix, [...(byPrefix.get(prefix) ?? []), word]);
    }
    const shared = [...byPrefix.values()].filter((words) => words.length > 1);
    expect(shared).toEqual([]);
  });

  // Every printed sheet depends on the exact order and spelling.
  it("is unchanged, word for word", () => {
    const digest = createHash("sha256").update(RECOVERY_WORDS.join("\n"), "utf8").digest("hex");
    expect(digest).toBe(wordListSha256);
  });
});
