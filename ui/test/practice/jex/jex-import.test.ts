// Records found in JEX archives that Python's tarfile wrote by hand, with
// long names as pax records, GNU entries and ustar prefixes: notes grouped
// by their notebooks, dates in local time, linked pictures carried along,
// deleted notes left out, and an encrypted one reported.
import { describe, expect, it, vi } from "vitest";
import { UserError } from "../../../src/core/errors";
import { checkJexSize, foundInJex, foundInJexFile, jexImportTexts } from "../../../src/practice/jex/jex-import";
import { pythonFixtures, oracleFolder } from "./tar-oracle";

const folder = oracleFolder();
const PICTURE = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, ...Array.from({ length: 40 }, (_, i) => i)]);

describe("JEX archives of other programs", () => {
  it.each(["pax", "gnu", "ustar"] as const)("finds the notes of the %s fixture by notebook", async (form) => {
    const found = foundInJex((await pythonFixtures(folder()))[form]);
    const byTitle = new Map(found.records.map((record) => [record.nameSources.at(-1), record]));
    expect(found.records).toHaveLength(3);
    expect(byTitle.get("Prvé stretnutie")).toEqual({
      source: "Nováková Jana › Prvé stretnutie",
      date: "2025-03-04",
      kind: "note",
      text: "Klientka uvádza zlepšenie spánku.\n\n[príloha: sken.png]",
      // The notebook holding the note first, then the one around it.
      nameSources: ["Nováková Jana", "Klienti 2025", "Prvé stretnutie"],
      attachments: [{ name: "sken.png", mime: "image/png", bytes: PICTURE }],
    });
    // A time in milliseconds, and a body whose "\n" is text, not an escape.
    expect(byTitle.get("Konzultácia")).toMatchObject({
      source: "Peter Horváth › Konzultácia",
      date: "2025-06-01",
      text: "Rozhovor o škole.\nDomáca úloha: denník.\\n ostáva",
      nameSources: ["Peter Horváth", "Konzultácia"],
      attachments: [],
    });
    // Its entry was named "../../…": the name told nothing, the item did.
    expect(byTitle.get("Mimo priečinka")).toMatchObject({ source: "Peter Horváth › Mimo priečinka", date: "2025-07-07" });
    expect(found.problems).toEqual([`Tajná: ${jexImportTexts.encrypted}`]);
  });

  it("refuses an archive over 2 GB before reading it, naming its size", async () => {
    expect(() => checkJexSize(2 * 1024 ** 3)).not.toThrow();
    const read = vi.fn(() => Promise.resolve(new Uint8Array(0)));
    await expect(foundInJexFile({ size: 2.5 * 1024 ** 3, path: "/media/usb/poznamky.jex" }, read)).rejects.toEqual(
      new UserError("other", jexImportTexts.tooLarge("2,5 GB")),
    );
    expect(read).not.toHaveBeenCalled();
  });
});
