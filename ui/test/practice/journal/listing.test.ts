// How journal lines read: the client named where the line is not on the
// client's own card, one capitalised style for every label, and the closing
// of a note told apart from other changes.
import { describe, expect, it } from "vitest";
import { initials, listedName } from "../../../src/app/client-view";
import { journalLine } from "../../../src/practice/journal/listing";
import { vocabularyOf } from "../../../src/practice/vocabulary";

const PRIVATE = vocabularyOf("private", false);
const SCHOOL = vocabularyOf("school", false);
const entry = (action: string, detail = "", at = "2026-12-13T09:30") => ({ at, action, client_id: "c1", detail });

describe("journal lines", () => {
  it.each([
    [entry("client.create"), "", "13. 12. 2026 09:30 · Klient pridaný"],
    [entry("note.create", "note"), "Jana Nová", "13. 12. 2026 09:30 · Jana Nová · Nový záznam · zápis"],
    [entry("note.update", "note · uzavretý"), "J. N.", "13. 12. 2026 09:30 · J. N. · Záznam uzavretý · zápis"],
    [entry("note.update", "anamnesis"), "", "13. 12. 2026 09:30 · Záznam upravený · anamnéza"],
    [entry("note.correct", "note · oprava"), "", "13. 12. 2026 09:30 · Oprava uzavretého záznamu · zápis · oprava"],
    [entry("client.close", "presťahovanie 2026-12-01"), "", "13. 12. 2026 09:30 · Spolupráca ukončená · presťahovanie 1. 12. 2026"],
    [entry("unknown.code"), "", "13. 12. 2026 09:30 · unknown.code"],
  ])("%j for %j", (line, client, text) => {
    expect(journalLine(line, PRIVATE, client)).toBe(text);
  });

  it("follows the school's words", () => {
    expect(journalLine(entry("note.update", "note · uzavretý"), SCHOOL)).toBe("13. 12. 2026 09:30 · Záznam uzavretý · záznam");
    expect(journalLine(entry("client.create"), SCHOOL)).toBe("13. 12. 2026 09:30 · Žiak pridaný");
  });
});

describe("names in discreet mode", () => {
  it.each([
    [{ first_name: "Jana", last_name: "Nová" }, "J. N."],
    [{ first_name: "ľudmila", last_name: "štúrová" }, "Ľ. Š."],
    [{ first_name: "", last_name: "Nová" }, "N."],
    [{ first_name: " ", last_name: "" }, "?"],
  ])("%j as %j", (client, text) => {
    expect(initials(client)).toBe(text);
    expect(listedName({ title_before: "Mgr.", title_after: "", ...client }, true)).toBe(text);
  });
});
