// Records carried in from a folder of documents in the real window: a Word
// file and a photographed page (read by OCR on this computer) in a folder
// named after the client, assigned to her and imported as two notes.
import { execFile } from "node:child_process";
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import { strToU8, zipSync } from "fflate";
import { beforeAll, describe, expect, inject, it } from "vitest";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { freshEnvironment } from "./harness/environment";
import { addClient, screenshot, setUpPractice, testid, waitForScreen } from "./harness/practice";

const PASSWORD = "jarné ráno 2026";
const FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

const WORD_XML = `<?xml version="1.0" encoding="UTF-8"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>
<w:p><w:r><w:t>Sedenie 12. 3. 2024</w:t></w:r></w:p>
<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Téma</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>Úzkosť pred skúškami, ťažkosti so spánkom.</w:t></w:r></w:p></w:tc></w:tr></w:tbl>
</w:body></w:document>`;

const RTF = String.raw`{\rtf1\ansi\ansicpg1250{\fonttbl{\f0\fcharset238 Arial;}}\f0 Sedenie 2. 4. 2024\par Klientka hovor\'ed o strachu zo sk\'fa\'9aok.\par Sedenie 9. 4. 2024\par Pokra\u269?ovanie.}`;

/** Two files picked one by one, named after another client. */
async function pickedFiles(home: string): Promise<string[]> {
  const files = [path.join(home, "Malá Eva.rtf"), path.join(home, "Malá Eva - plán terapie.docx")];
  await writeFile(files[0]!, RTF, "latin1");
  await writeFile(files[1]!, zipSync({ "word/document.xml": strToU8(WORD_XML) }));
  return files;
}

/** A folder named after the client, with a Word note and a photographed page of Slovak text. */
async function clientFolder(home: string): Promise<string> {
  const folder = path.join(home, "Klienti", "Nováková Jana");
  await mkdir(folder, { recursive: true });
  await writeFile(path.join(folder, "zapis.docx"), zipSync({ "word/document.xml": strToU8(WORD_XML) }));
  await promisify(execFile)("convert", [
    "-size", "1600x260", "xc:white", "-font", FONT, "-pointsize", "56", "-fill", "black",
    "-annotate", "+60+150", "Klientka uvádza zlepšenie spánku", path.join(folder, "sken.png"),
  ]);
  await writeFile(path.join(folder, "~$zapis.docx"), "lock");
  return folder;
}

describe("importing records from a folder of documents", () => {
  let program: RunningProgram;
  let browser: Browser;

  beforeAll(async () => {
    const environment = await freshEnvironment(inject("display"));
    const home = environment.variables["HOME"]!;
    const folder = await clientFolder(home);
    const files = await pickedFiles(home);
    program = await startProgram(inject("display"), {
      environment,
      args: [`--test-folder-dialog=${folder}`, ...files.map((file) => `--test-open-dialog=${file}`)],
    });
    browser = program.browser;
    await setUpPractice(browser, PASSWORD);
  });

  it("reads picked files, cut into dated records, and imports them to the client they name", async () => {
    await addClient(browser, "Eva", "Malá", "0905 111 222");
    await testid(browser, "menu-clients").click();
    await testid(browser, "open-record-import").click();
    await testid(browser, "pick-documents").click();
    await waitForScreen(browser, "record-proposals", 60_000);
    expect(await browser.$$("[data-testid=proposal-heading]").map((heading) => heading.getText())).toEqual(["Eva Malá"]);
    const lines = await browser.$$("[data-testid=record-proposals] .line").map((line) => line.getText());
    expect(lines).toEqual([
      "2. 4. 2024 · Zápis zo sedenia · Malá Eva.rtf",
      "9. 4. 2024 · Zápis zo sedenia · Malá Eva.rtf",
      "12. 3. 2024 · Plán spolupráce · Malá Eva - plán terapie.docx",
    ]);
    await screenshot(browser, "record-import-files");
    const excerpts = await browser.$$("[data-testid=record-proposals] .excerpt").map((line) => line.getProperty("textContent"));
    expect(excerpts[0]).toBe("Sedenie 2. 4. 2024 Klientka hovorí o strachu zo skúšok.");
    await testid(browser, "import-records").click();
    await expect.poll(() => testid(browser, "records-imported").getText(), { timeout: 30_000 }).toBe("Prenesené záznamy: 3.");
    await testid(browser, "close-record-import").click();
  });

  it("reads the folder, assigns both records to the chosen client and shows two notes", async () => {
    await addClient(browser, "Jana", "Nováková", "0905 123 456");
    await testid(browser, "menu-clients").click();
    await testid(browser, "open-record-import").click();
    await testid(browser, "pick-folder").click();
    await waitForScreen(browser, "record-proposals", 120_000);

    const proposals = await browser.$$("[data-testid=proposal]");
    expect(proposals).toHaveLength(1);
    expect(await testid(browser, "proposal-heading").getText()).toBe("Jana Nováková");
    await testid(browser, "proposal-client").selectByVisibleText("Jana Nováková");
    expect(await browser.$$("[data-testid=proposal-record]")).toHaveLength(2);
    const lines = (await browser.$$("[data-testid=record-proposals] .excerpt").map((line) => line.getProperty("textContent"))) as string[];
    expect(lines).toContain("Sedenie 12. 3. 2024 Téma Úzkosť pred skúškami, ťažkosti so spánkom.");
    expect(lines.some((line) => line.includes("Klientka uvádza zlepšenie spánku"))).toBe(true);
    await screenshot(browser, "record-import-proposals");

    await testid(browser, "import-records").click();
    await expect.poll(() => testid(browser, "records-imported").getText(), { timeout: 30_000 }).toBe("Prenesené záznamy: 2.");

    await testid(browser, "client-search").setValue("Nováková");
    await testid(browser, "all-clients").$("[data-testid=client-row]").click();
    await testid(browser, "tab-notes").click();
    await expect.poll(() => browser.$$("[data-testid=note-row]").length, { timeout: 15_000 }).toBe(2);
    await screenshot(browser, "record-import-notes");
  });
});
