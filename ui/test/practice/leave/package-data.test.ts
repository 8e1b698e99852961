// The data file of the leave package: what it leaves out of the settings and
// how it makes notes along an outline readable, without touching the
// document it was made from.
import { describe, expect, it } from "vitest";
import type { DataDocument } from "../../../src/practice/data-document/section";
import { noteText } from "../../../src/practice/notes/note-document";
import { PACKAGE_NOTE, packageData, packageJson } from "../../../src/practice/leave/package-data";

const outlined = (psychotherapy?: boolean) =>
  noteText({
    template: "law",
    templateName: "Zápis podľa zákona",
    fields: [
      { id: "activity", label: "Druh činnosti", value: "Konzultácia", required: true },
      { id: "goals", label: "Ciele", value: "" },
    ],
    text: "Ďalej: spánok.",
    ...(psychotherapy === undefined ? {} : { psychotherapy }),
  });

function exported(): DataDocument {
  return {
    format: "talvoris-data",
    version: 1,
    exportedAt: "2026-12-14T09:30",
    settings: { first_name: "Eva", online_token: "", feed_token: "t0k3n", inbox_pub: "pub", inbox_key_wrapped: "k", inbox_priv_sealed: "s", center_key_sealed: "c", updates_notice: "1.2", camera_link: "l", mode: "private" },
    notes: [
      { id: "N1", client_id: "C1", text: "Voľný text." },
      { id: "N2", client_id: "C1", text: outlined() },
      { id: "N3", client_id: "C1", text: outlined(false) },
    ],
    note_versions: [{ id: "V1", note_id: "N2", text: outlined(), reason: "preklep" }],
    clients: [{ id: "C1" }],
  };
}

describe("the leave package's data file", () => {
  it("keeps the head, adds the note and withholds keys, tokens and links", () => {
    const data = packageData(exported());
    expect(Object.keys(data).slice(0, 4)).toEqual(["format", "version", "exportedAt", "note"]);
    expect(data["note"]).toBe(PACKAGE_NOTE);
    expect(data["settings"]).toEqual({ first_name: "Eva", mode: "private" });
    expect(data["clients"]).toEqual([{ id: "C1" }]);
    expect(packageJson(exported()).split("\n").slice(0, 3)).toEqual(["{", '  "format": "talvoris-data",', '  "version": 1,']);
  });

  it("writes every note as plain text, a note along an outline with its parts beside it", () => {
    const [free, structured, noTherapy] = packageData(exported())["notes"] as Record<string, unknown>[];
    expect(free).toEqual({ id: "N1", client_id: "C1", text: "Voľný text." });
    expect(structured).toEqual({
      id: "N2",
      client_id: "C1",
      text: "Druh činnosti:\nKonzultácia\n\nĎalej: spánok.",
      template: "Zápis podľa zákona",
      fields: [
        { id: "activity", label: "Druh činnosti", value: "Konzultácia" },
        { id: "goals", label: "Ciele", value: "" },
      ],
      free_text: "Ďalej: spánok.",
    });
    expect(noTherapy).toMatchObject({ psychotherapy: false });
    expect((packageData(exported())["note_versions"] as Record<string, unknown>[])[0]).toEqual({
      id: "V1",
      note_id: "N2",
      text: "Druh činnosti:\nKonzultácia\n\nĎalej: spánok.",
      reason: "preklep",
    });
  });

  it("leaves the exported document as it was", () => {
    const document = exported();
    const before = JSON.stringify(document);
    packageData(document);
    expect(JSON.stringify(document)).toBe(before);
  });
});
