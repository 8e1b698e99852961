import { describe, expect, it } from "vitest";
import { ProgramError } from "../../src/core/errors";
import { secretToWords, wordsToSecret } from "../../src/vault/recovery-words";
import { bytesOf, expectWrongRecovery, hexOf } from "./helpers";
import { swapped12, swapped24, vectors } from "./vectors";

const counting = vectors[2]!;
const long = vectors[4]!;

const stripDiacritics = (text: string) => text.normalize("NFD").replace(/\p{M}/gu, "");
const prefixesOnly = (text: string) => text.replace(/\S+/g, (word) => stripDiacritics(word).slice(0, 4));

describe("secret to recovery words", () => {
  it.each(vectors)("encodes $hex", async ({ hex, words }) => {
    const secret = bytesOf(hex);
    expect((await secretToWords(secret)).join(" ")).toBe(words);
    expect(hexOf(secret)).toBe(hex);
  });

  it.each([0, 15, 20, 24, 33])("refuses a secret of %i bytes as a program fault", async (length) => {
    await expect(secretToWords(new Uint8Array(length))).rejects.toBeInstanceOf(ProgramError);
  });
});

describe("recovery words to secret", () => {
  it.each(vectors)("decodes the words of $hex", async ({ hex, words }) => {
    expect(hexOf(await wordsToSecret(words))).toBe(hex);
  });

  it.each([
    ["without diacritics", stripDiacritics],
    ["in upper case", (text: string) => text.toUpperCase()],
    ["as four-letter prefixes", prefixesOnly],
    ["as upper-case prefixes with diacritics", (text: string) => text.replace(/\S+/g, (word) => word.slice(0, 4).toUpperCase())],
    ["in decomposed Unicode", (text: string) => text.normalize("NFD")],
  ])("accepts words typed %s", async (_, retype) => {
    for (const { hex, words } of [counting, long]) {
      expect(hexOf(await wordsToSecret(retype(words)))).toBe(hex);
    }
  });

  it.each([
    ["commas", ", "],
    ["semicolons", ";"],
    ["full stops", ". "],
    ["several spaces", "   "],
    ["new lines", "\n"],
    ["tabs and CR LF", "\t\r\n"],
    ["a no-break space", "\u00a0"],
  ])("splits words at %s", async (_, separator) => {
    const text = `\n ${counting.words.split(" ").join(separator)}.\n`;
    expect(hexOf(await wordsToSecret(text))).toBe(counting.hex);
  });

  it.each([
    ["", 0],
    [" ,;. \n", 0],
    ["abeceda adresa advokát", 3],
    [counting.words.split(" ").slice(0, 11).join(" "), 11],
    [`${counting.words} agát`, 13],
    [`${counting.words} ${counting.words} agát`, 25],
    [`${long.words.split(" ").slice(0, 18).join(" ")}`, 18],
  ])("refuses %j: only 12 or 24 words", async (text, count) => {
    await expectWrongRecovery(wordsToSecret(text), `Treba 12 alebo 24 slov, zadaných je ${count}.`);
  });

  const withWord = (position: number, typed: string) => {
    const words = counting.words.split(" ");
    words[position - 1] = typed;
    return words.join(" ");
  };

  it.each([
    ["three letters of a listed word", 1, "abe"],
    ["a prefix no word has", 12, "qwer"],
    ["more than four letters that are not the whole word", 3, "mreži"],
    ["a listed word with a letter too many", 5, "jedľaa"],
    ["two listed words run together", 7, "cylinderdávka"],
    ["a word with a digit", 9, "biv4k"],
  ])("names the first unknown word: %s", async (_, position, typed) => {
    await expectWrongRecovery(wordsToSecret(withWord(position, typed)), `Slovo č. ${position} („${typed}“) nie je v zozname.`);
  });

  it("reports the first of several unknown words, as typed", async () => {
    const text = withWord(10, "ZZZZ").replace("batoh", "Batóhy");
    await expectWrongRecovery(wordsToSecret(text), "Slovo č. 2 („Batóhy“) nie je v zozname.");
  });

  it.each([
    ["twelve words in the wrong order", swapped12],
    ["twenty-four words in the wrong order", swapped24],
  ])("reports a checksum mismatch for %s", async (_, text) => {
    await expectWrongRecovery(wordsToSecret(text), "Slová sú zo zoznamu, ale nesedí kontrolný súčet – skontrolujte poradie.");
  });
});
