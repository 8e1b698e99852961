// The stored text of a note written along an outline, read back, and shown
// as plain text and as one line.
import { describe, expect, it } from "vitest";
import { noteDocument, noteText, plainText, summaryLine } from "../../../src/practice/notes/note-document";
import { missingInText } from "../../../src/practice/notes/missing-parts";

const DOCUMENT = {
  template: "law",
  templateName: "Podľa zákona (§ 14)",
  fields: [
    { id: "activity", label: "Druh psychologickej činnosti", value: "Konzultácia", required: true },
    { id: "content", label: "Obsah sedenia", value: "Hovorili sme \"o škole\".\nA o doma.", required: true },
    { id: "goals", label: "Ciele sedenia", value: "", required: true },
    { id: "x", label: "", value: "", required: true },
    { id: "homework", label: "Domáca úloha", value: "" },
  ],
  text: "Voľná poznámka.",
  psychotherapy: false,
};

describe("note documents", () => {
  it("store their keys in order as compact JSON and read back the same", () => {
    const stored = noteText(DOCUMENT);
    expect(stored).toBe(
      '{"format":"talvoris-zapis","v":1,"template":"law","templateName":"Podľa zákona (§ 14)","fields":[' +
        '{"id":"activity","label":"Druh psychologickej činnosti","value":"Konzultácia","required":true},' +
        '{"id":"content","label":"Obsah sedenia","value":"Hovorili sme \\"o škole\\".\\nA o doma.","required":true},' +
        '{"id":"goals","label":"Ciele sedenia","value":"","required":true},' +
        '{"id":"x","label":"","value":"","required":true},' +
        '{"id":"homework","label":"Domáca úloha","value":""}],"text":"Voľná poznámka.","psychotherapy":false}',
    );
    expect(noteDocument(stored)).toEqual(DOCUMENT);
    expect(noteText({ template: "", templateName: "", fields: [], text: "len text" })).toBe("len text");
  });

  it.each([
    ['{"format":"iny","fields":[]}'],
    ['{"format":"talvoris-zapis","fields":"nie"}'],
    ['{"format":"talvoris-zapis","fields":[}'],
    [' {"format":"talvoris-zapis","fields":[]}'],
    ["obyčajný text"],
  ])("reads %j as free text", (stored) => {
    expect(noteDocument(stored)).toBeNull();
    expect(plainText(stored)).toBe(stored);
  });

  it("renders the filled parts and lists the missing ones, law parts lifted when it was no psychotherapy", () => {
    const stored = noteText(DOCUMENT);
    expect(plainText(stored)).toBe(
      'Druh psychologickej činnosti:\nKonzultácia\n\nObsah sedenia:\nHovorili sme "o škole".\nA o doma.\n\nVoľná poznámka.',
    );
    expect(summaryLine(stored)).toBe('Obsah sedenia: Hovorili sme "o škole". A o doma. · Voľná poznámka.');
    expect(missingInText(stored)).toEqual(["pole č. 4 (bez názvu)"]);
    expect(missingInText(noteText({ ...DOCUMENT, psychotherapy: true }))).toEqual(["Ciele sedenia", "pole č. 4 (bez názvu)"]);
    expect(missingInText("  \n")).toEqual(["obsah zápisu"]);
  });
});
