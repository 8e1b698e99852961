// Records found in a document's text: where it is cut, each record's date and
// kind, the texts that may name the client, and whose records they are.
import { describe, expect, it } from "vitest";
import { matchClients, nameScore, proposedClient } from "../../../src/practice/record-import/client-match";
import {
  dateLineDate,
  documentRecords,
  importedPrefix,
  nameSources,
  recordKind,
  splitRecords,
} from "../../../src/practice/record-import/document-records";
import { fileNameDate, firstEventDate } from "../../../src/practice/record-import/text-dates";

const file = { name: "zapisy.docx", folders: [], modified: "2025-01-31" };

describe("date lines", () => {
  it.each([
    ["12. 3. 2024", "2024-03-12"],
    ["12.3.2024 – prvé stretnutie", "2024-03-12"],
    ["- 2024-03-12", "2024-03-12"],
    ["• 1/2/2024", "2024-02-01"],
    ["3) 5. 4. 2024", "2024-04-05"],
    ["1. 12. 3. 2024", "2024-03-12"],
    ["Sedenie č. 3 zo dňa 12. 3. 2024", "2024-03-12"],
    ["SEDENIE č.3, 12.3.2024:", "2024-03-12"],
    ["Zápis zo dňa 1. 2. 2024", "2024-02-01"],
    ["Konzultácia z 7. apríla 2024", "2024-04-07"],
    ["Dňa 5.5.2024 prišla s mamou", "2024-05-05"],
    ["Dátum: 2024-06-01", "2024-06-01"],
    ["Termín 2024-06-01", "2024-06-01"],
    ["session 2024-06-01", "2024-06-01"],
  ])("%s opens a record of %s", (line, date) => {
    expect(dateLineDate(line)).toBe(date);
  });

  it.each([
    ["Klientka prišla 12. 3. 2024"],
    ["Meno: Jana, nar. 12. 3. 2004"],
    ["                                         12. 3. 2024"],
    ["31. 2. 2024"],
    ["12. 3. 24"],
    ["Sedenie bolo zrušené"],
  ])("%s opens none", (line) => {
    expect(dateLineDate(line)).toBeNull();
  });
});

describe("cutting a text into records", () => {
  it("keeps a text with fewer than two date lines whole", () => {
    expect(splitRecords("Úvod\n12. 3. 2024\nText\n")).toEqual([{ text: "Úvod\n12. 3. 2024\nText", date: null }]);
  });

  it("puts a short heading in front of the first record", () => {
    expect(splitRecords("Jana Nováková\nZápisy\n1. 3. 2024\nprvé\n8. 3. 2024\ndruhé")).toEqual([
      { text: "Jana Nováková\nZápisy\n1. 3. 2024\nprvé", date: "2024-03-01" },
      { text: "8. 3. 2024\ndruhé", date: "2024-03-08" },
    ]);
  });

  it.each([
    ["three lines", "a\nb\nc"],
    ["more than 120 characters", "x".repeat(121)],
  ])("makes a heading of %s a record of its own with the first date", (_, preamble) => {
    const parts = splitRecords(`${preamble}\n1. 3. 2024\nprvé\n8. 3. 2024\ndruhé`);
    expect(parts.map((part) => part.date)).toEqual(["2024-03-01", "2024-03-01", "2024-03-08"]);
    expect(parts[0]!.text).toBe(preamble);
  });
});

describe("a record's date", () => {
  it.each([
    ["2024-03-12 Novak.docx", "2024-03-12"],
    ["zapis_20240312.docx", "2024-03-12"],
    ["zapis 2024_03_12.rtf", "2024-03-12"],
    ["sken 12.3.2024.pdf", "2024-03-12"],
    ["zapis 20241312.docx", null],
    ["kopia 123456789.docx", null],
  ])("from the file name %s: %s", (name, date) => {
    expect(fileNameDate(name)).toBe(date);
  });

  it.each([
    ["Jana, nar. 3. 4. 1990, prišla 5. 6. 2024", "2024-06-05"],
    ["narodená 3.4.1990\nSedenie 5. 6. 2024", "2024-06-05"],
    ["Born 1990-04-03; seen 2024-06-05", "2024-06-05"],
    ["Dátum narodenia: 3. 4. 1990", null],
    [`${"x".repeat(400)} 5. 6. 2024`, null],
  ])("from the first date that is no birth date: %s", (text, date) => {
    expect(firstEventDate(text)).toBe(date);
  });

  it("falls back to the file name, then the text, then the file's modification day", () => {
    const dated = (name: string, text: string) => documentRecords(text, { ...file, name }, "2026-12-13")[0]!.date;
    expect(dated("2024-01-02.txt", "Sedenie 5. 6. 2024")).toBe("2024-01-02");
    expect(dated("zapis.txt", "Text.\nSedenie 5. 6. 2024")).toBe("2024-06-05");
    expect(dated("zapis.txt", "Bez dátumu.")).toBe("2025-01-31");
  });
});

describe("a record's kind", () => {
  it.each([
    ["Anamnéza - Nováková.docx", "nič", "anamnesis"],
    ["zaverecna_sprava.docx", "nič", "closing"],
    ["plan-terapie.odt", "nič", "plan"],
    ["zapis.docx", "Ukončenie spolupráce po dohode", "closing"],
    ["zapis.docx", "Terapeutický plán: ...", "plan"],
    ["zapis.docx", "Plán spolupráce", "plan"],
    ["zapis.docx", `${"x".repeat(160)} anamnéza`, "note"],
    ["anamneza.docx", "Záverečná správa", "anamnesis"],
  ])("%s with %s is %s", (name, text, kind) => {
    expect(recordKind(name, text)).toBe(kind);
  });
});

describe("the texts that may name the client", () => {
  it("are the labelled lines, the folders from the nearest up, the file name and the first three lines", () => {
    const text = "Zápis\n\nKlientka: Jana Nováková\nMeno a priezvisko : Eva Malá\nTelefón: 0905\nďalej";
    expect(nameSources(text, { name: "zapis 1.docx", folders: ["Nováková", "Klienti"], modified: "2025-01-01" })).toEqual([
      "Jana Nováková",
      "Eva Malá",
      "Nováková",
      "Klienti",
      "zapis 1",
      "Zápis\nKlientka: Jana Nováková\nMeno a priezvisko : Eva Malá",
    ]);
  });

  it("look for labels only in the first 30 lines", () => {
    const text = `${"riadok\n".repeat(30)}Klient: Ján Kováč`;
    expect(nameSources(text, file)).not.toContain("Ján Kováč");
  });
});

describe("whose records", () => {
  const clients = [
    { id: "jana", first_name: "Jana", last_name: "Nováková" },
    { id: "eva", first_name: "Eva", last_name: "Nováková" },
    { id: "jan", first_name: "Ján", last_name: "Ďurčanský" },
    { id: "peter", first_name: "Peter", last_name: "Kováč-Malý" },
    { id: "ivo", first_name: "Ivo", last_name: "Lo" },
  ];

  it.each([
    ["Jana Nováková", "jana", 6],
    ["jana novakova", "jana", 6],
    ["Novákovej Jane", "jana", 3],
    ["J. Nováková", "jana", 4.5],
    ["Nováková", "jana", 4],
    ["Jan Durcansky", "jan", 6],
    ["Janko Durcanskeho", "jan", 2],
    ["Kováč Malý Peter", "peter", 6],
    ["Kováč Peter", "peter", 0],
    ["Lo Ivo", "ivo", 6],
    ["Lov", "ivo", 0],
  ])("%s scores %s at %s", (text, id, score) => {
    expect(nameScore(text, clients.find((client) => client.id === id)!)).toBe(score);
  });

  it.each([
    [["Eva Nováková"], ["eva"]],
    [["Nováková"], ["jana", "eva"]],
    [["Jurko", "Nováková Jana", "Eva Nováková"], ["jana"]],
    [["Zápis", "sken"], []],
  ])("%j points to %j", (sources, ids) => {
    expect(matchClients(sources, clients)).toEqual(ids);
  });

  it.each([
    [["zapis 3", "Jana Nováková"], { first_name: "Jana", last_name: "Nováková" }],
    [["Mgr. Eva Malá-Horná"], { first_name: "Eva", last_name: "Malá-Horná" }],
    [["Jana_Novakova"], { first_name: "Jana", last_name: "Novakova" }],
    [["Zápis\nPeter Mrkva"], { first_name: "Peter", last_name: "Mrkva" }],
    [["Zápis Jana Nováková"], null],
    [["Jana Nováková 2"], null],
    [["jana nováková"], null],
    [["Anna Mária Eva Ján Novák"], null],
    [["Sken Strana"], null],
  ])("%j proposes %j", (sources, proposed) => {
    expect(proposedClient(sources)).toEqual(proposed);
  });
});

describe("the records of a document", () => {
  it("carry the file, the part and the day they came in", () => {
    expect(importedPrefix("zápis.docx", 2, 3, "2026-12-03")).toBe("[Prenesené zo súboru „zápis.docx“, časť 2 z 3 dňa 3. 12. 2026]");
    const records = documentRecords("Anamnéza rodiny\n1. 3. 2024\nprvé\n8. 3. 2024\ndruhé", file, "2026-12-13");
    expect(records.map(({ date, kind, text }) => ({ date, kind, text }))).toEqual([
      { date: "2024-03-01", kind: "anamnesis", text: "[Prenesené zo súboru „zapisy.docx“, časť 1 z 2 dňa 13. 12. 2026]\n\nAnamnéza rodiny\n1. 3. 2024\nprvé" },
      { date: "2024-03-08", kind: "note", text: "[Prenesené zo súboru „zapisy.docx“, časť 2 z 2 dňa 13. 12. 2026]\n\n8. 3. 2024\ndruhé" },
    ]);
    expect(documentRecords("Jediný zápis", file, "2026-12-13")[0]!.text).toBe("[Prenesené zo súboru „zapisy.docx“ dňa 13. 12. 2026]\n\nJediný zápis");
  });
});
