// Care in the real window: a photo and a PDF added to a client, both shown,
// one renamed and one deleted; pictures dropped on the card shrunk by the
// web view itself; a deleted task brought back with "Späť"; and a text
// shortcut expanded in a note.
import { writeFile } from "node:fs/promises";
import path from "node:path";
import { beforeAll, describe, expect, inject, it } from "vitest";
import { onePagePdf } from "./harness/documents";
import { startProgram, type Browser, type RunningProgram } from "./harness/driver";
import { freshEnvironment } from "./harness/environment";
import { callFromPage } from "./harness/page";
import { picture } from "./harness/pictures";
import { addClient, noticeTexts, openSettings, screenshot, setUpPractice, testid, waitForScreen } from "./harness/practice";

const PASSWORD = "letné ráno 2026";

async function pageCall<T>(browser: Browser, command: string, args: object): Promise<T> {
  const answer = await callFromPage(browser, { command, body: JSON.stringify(args) });
  expect(answer.status, answer.body).toBe(200);
  return JSON.parse(answer.body) as T;
}

const fileNames = (browser: Browser) => browser.$$("[data-testid=file-name]").map((name) => name.getText());

/** The client file row whose name is given. */
async function fileRow(browser: Browser, name: string) {
  for (const row of await browser.$$("[data-testid=client-file]")) {
    if ((await row.$("[data-testid=file-name]").getText()) === name) return row;
  }
  throw new Error(`No file named ${name}`);
}

/** Makes a PNG in the page with a canvas and drops it on the attachments; resolves with its size. */
async function dropPicture(browser: Browser, name: string, width: number, height: number): Promise<number> {
  return await browser.execute(
    async (fileName, w, h) => {
      const canvas = document.createElement("canvas");
      canvas.width = w;
      canvas.height = h;
      const context = canvas.getContext("2d")!;
      const image = context.createImageData(w, h);
      let seed = 11;
      for (let i = 0; i < image.data.length; i += 4) {
        seed = (seed * 1103515245 + 12345) & 0x7fffffff;
        const pixel = i / 4;
        image.data[i] = ((pixel % w) * 255) / w + (seed & 7);
        image.data[i + 1] = ((Math.floor(pixel / w) * 255) / h) | 0;
        image.data[i + 2] = 128 + ((seed >> 3) & 7);
        image.data[i + 3] = 255;
      }
      context.putImageData(image, 0, 0);
      const blob = await new Promise<Blob>((resolve) => canvas.toBlob((made) => resolve(made!), "image/png"));
      const transfer = new DataTransfer();
      transfer.items.add(new File([blob], fileName, { type: "image/png" }));
      document.querySelector("[data-testid=client-files]")!.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      return blob.size;
    },
    name,
    width,
    height,
  );
}

/** The stored picture's size in pixels, decoded by the page from tlfile://. */
async function storedPictureSize(browser: Browser, id: string): Promise<{ width: number; height: number; type: string }> {
  return await browser.execute(async (fileId) => {
    const response = await fetch(`tlfile://localhost/${fileId}`);
    const bitmap = await createImageBitmap(await response.blob());
    return { width: bitmap.width, height: bitmap.height, type: response.headers.get("content-type") ?? "" };
  }, id);
}

describe("care in the real window", () => {
  let program: RunningProgram;
  let browser: Browser;

  beforeAll(async () => {
    const environment = await freshEnvironment(inject("display"));
    const home = environment.variables["HOME"]!;
    const photo = path.join(home, "fotka-kresby.png");
    const pdf = path.join(home, "sprava-zo-skoly.pdf");
    await writeFile(photo, picture(480, 360));
    await writeFile(pdf, onePagePdf("Sprava zo skoly"));
    program = await startProgram(inject("display"), { environment, args: [`--test-open-dialog=${photo}`, `--test-open-dialog=${pdf}`] });
    browser = program.browser;
    await setUpPractice(browser, PASSWORD);
  });

  it("adds a photo and a PDF, shows both, renames one and deletes the other", async () => {
    await addClient(browser, "Eva", "Malá", "0905 111 222");
    await testid(browser, "tab-attachments").click();
    await waitForScreen(browser, "client-files");
    await testid(browser, "add-file").click();
    await expect.poll(() => fileNames(browser), { timeout: 30_000 }).toEqual(expect.arrayContaining(["fotka-kresby.png", "sprava-zo-skoly.pdf"]));

    const picture = await testid(browser, "file-picture");
    await expect.poll(() => browser.execute((image) => (image as unknown as HTMLImageElement).naturalWidth, picture), { timeout: 15_000 }).toBe(480);
    await (await fileRow(browser, "sprava-zo-skoly.pdf")).$("[data-testid=show-pdf]").click();
    await waitForScreen(browser, "file-pdf");
    // The web view's PDF viewer draws the page a moment after the frame appears.
    await browser.pause(2000);
    await screenshot(browser, "care-attachments");

    await (await fileRow(browser, "sprava-zo-skoly.pdf")).$("[data-testid=rename-file]").click();
    await testid(browser, "dialog-text").setValue("Správa: škola");
    await testid(browser, "dialog-ok").click();
    await expect.poll(() => fileNames(browser)).toEqual(expect.arrayContaining(["Správa škola.pdf", "fotka-kresby.png"]));

    await (await fileRow(browser, "fotka-kresby.png")).$("[data-testid=delete-file]").click();
    expect(await testid(browser, "undo-text").getText()).toBe("Príloha je zmazaná.");
    await expect.poll(() => fileNames(browser)).toEqual(["Správa škola.pdf"]);
    await screenshot(browser, "care-attachment-deleted");
    // Carried out once the undo bar's time is over.
    await testid(browser, "undo-bar").waitForDisplayed({ reverse: true, timeout: 20_000 });
    const rows = await pageCall<{ kind: string }[]>(browser, "db_all", { sql: "SELECT kind FROM files", params: [] });
    expect(rows).toEqual([{ kind: "file" }]);
  });

  it("shrinks a large dropped picture in the web view and keeps a tiny one as it is", async () => {
    const largeSize = await dropPicture(browser, "tabula.png", 4000, 3000);
    await expect.poll(() => fileNames(browser), { timeout: 60_000 }).toContain("tabula.jpg");
    const tinySize = await dropPicture(browser, "bodka.png", 2, 2);
    await expect.poll(() => fileNames(browser), { timeout: 30_000 }).toContain("bodka.png");

    const rows = await pageCall<{ id: string; size: number }[]>(browser, "db_all", { sql: "SELECT id, size FROM files WHERE kind = 'photo' ORDER BY created_at, id", params: [] });
    expect(rows).toHaveLength(2);
    const [large, tiny] = rows as [{ id: string; size: number }, { id: string; size: number }];
    expect(large.size).toBeLessThan(largeSize);
    expect(await storedPictureSize(browser, large.id)).toEqual({ width: 2000, height: 1500, type: "image/jpeg" });
    expect(tiny.size).toBe(tinySize);
    expect(await storedPictureSize(browser, tiny.id)).toEqual({ width: 2, height: 2, type: "image/png" });
    await screenshot(browser, "care-shrunk");
  });

  it("brings a deleted task back with Späť", async () => {
    await testid(browser, "tab-tasks").click();
    await waitForScreen(browser, "task-list");
    await testid(browser, "task-text").setValue("Poslať dotazník rodičom");
    await testid(browser, "add-task").click();
    await expect.poll(() => browser.$$("[data-testid=task-name]").map((name) => name.getText())).toEqual(["Poslať dotazník rodičom"]);

    await testid(browser, "delete-task").click();
    expect(await testid(browser, "undo-text").getText()).toBe("Úloha je zmazaná.");
    await expect.poll(() => browser.$$("[data-testid=task]").length).toBe(0);
    await testid(browser, "undo").click();
    await expect.poll(() => browser.$$("[data-testid=task-name]").map((name) => name.getText())).toEqual(["Poslať dotazník rodičom"]);
    expect(await noticeTexts(browser)).toContain("Vrátené.");
    await screenshot(browser, "care-task-back");
    const rows = await pageCall<{ kind: string }[]>(browser, "db_all", { sql: "SELECT kind FROM care_items", params: [] });
    expect(rows).toEqual([{ kind: "task" }]);
  });

  it("expands a text shortcut while a note is typed", async () => {
    await testid(browser, "tab-notes").click();
    await testid(browser, "new-note-note").click();
    await testid(browser, "note-part-goals").addValue(";dz precvičiť dýchanie");
    await expect.poll(() => testid(browser, "note-part-goals").getValue()).toBe("Domáca úloha: precvičiť dýchanie");
  });

  it("files a client into a folder dragged onto it, and shows the tasks screen and the care settings", async () => {
    await testid(browser, "menu-clients").click();
    await waitForScreen(browser, "folder-tree");
    await testid(browser, "new-folder").click();
    await waitForScreen(browser, "dialog-text");
    await testid(browser, "dialog-text").setValue("Deti a dospievajúci");
    await testid(browser, "dialog-ok").click();
    await testid(browser, "folder").waitForDisplayed();
    // The row's own dragstart fills the transfer that the folder then receives.
    await browser.execute(() => {
      const transfer = new DataTransfer();
      const row = document.querySelector("[data-testid=all-clients] li")!;
      row.dispatchEvent(new DragEvent("dragstart", { dataTransfer: transfer, bubbles: true }));
      document.querySelector("[data-testid=folder]")!.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    });
    await expect.poll(() => pageCall(browser, "db_all", { sql: "SELECT count(*) AS members FROM client_group_members", params: [] })).toEqual([{ members: 1 }]);
    await testid(browser, "folder").click();
    await expect.poll(() => browser.$$("[data-testid=all-clients] [data-testid=client-row]").length).toBe(1);
    await screenshot(browser, "care-folders");

    await testid(browser, "menu-tasks").click();
    await waitForScreen(browser, "tasks-screen");
    await testid(browser, "quick-text").setValue("Zavolať škole kvôli správe");
    await testid(browser, "add-quick").click();
    await expect.poll(() => browser.$$("[data-testid=quick-note]").length).toBe(1);
    await screenshot(browser, "care-tasks-screen");

    await openSettings(browser, "care");
    await waitForScreen(browser, "care-card-settings");
    await testid(browser, "care-card-settings").scrollIntoView();
    await screenshot(browser, "care-settings");
  });
});
