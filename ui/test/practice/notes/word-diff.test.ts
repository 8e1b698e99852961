// Word-level differences between two wordings of a note.
import { describe, expect, it } from "vitest";
import { wordDiff } from "../../../src/practice/notes/word-diff";

const shown = (before: string, after: string) =>
  wordDiff(before, after)
    .map((part) => (part.kind === "same" ? part.text : part.kind === "added" ? `{+${part.text}}` : `[-${part.text}]`))
    .join("");

describe("word differences", () => {
  it.each([
    ["Rozhovor o práci.", "Rozhovor o práci.", "Rozhovor o práci."],
    ["Rozhovor o práci.", "Rozhovor o práci a doma.", "Rozhovor o [-práci.]{+práci a doma.}"],
    ["Klient prišiel neskoro.", "Klient prišiel včas.", "Klient prišiel [-neskoro.]{+včas.}"],
    ["a b c", "a c", "a [-b ]c"],
    ["", "nový text", "{+nový text}"],
    ["starý text", "", "[-starý text]"],
    ["Obsah:\nprvý riadok", "Obsah:\nprvý  riadok", "Obsah:\nprvý  riadok"],
  ])("%j → %j", (before, after, marked) => {
    expect(shown(before, after)).toBe(marked);
  });

  it("gives both texts back from its parts when the white space between kept words is the same", () => {
    const before = "Ciele sedenia:\nPomenovať zdroje napätia.\n\nDomáca úloha: denník.";
    const after = "Ciele sedenia:\nPomenovať zdroje stresu v práci.\n\nDomáca úloha: denník nálad.";
    const parts = wordDiff(before, after);
    expect(parts.filter((part) => part.kind !== "added").map((part) => part.text).join("")).toBe(before);
    expect(parts.filter((part) => part.kind !== "removed").map((part) => part.text).join("")).toBe(after);
  });
});
