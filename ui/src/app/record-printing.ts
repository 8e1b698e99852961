// The print buttons of the card and the notes: the page is read from the
// practice, journalled and printed; a page that cannot be made (the records
// are locked, the note is gone) becomes a notice.
import { cardPrint, notePrint, notesPrint, type PrintJob } from "../practice/exports/print-sources";
import type { Practice } from "../practice/practice";
import type { AppController } from "./controller.svelte";
import { desktopTexts } from "./desktop";

async function printJob(controller: AppController, making: (practice: Practice) => Promise<PrintJob>): Promise<void> {
  let job: PrintJob;
  try {
    job = await making(controller.requirePractice());
  } catch (error) {
    controller.notices.notify(desktopTexts.printFailed(error instanceof Error ? error.message : String(error)), "error");
    return;
  }
  await controller.desktop.print(job.html, job);
}

export const printCard = (controller: AppController, clientId: string) => printJob(controller, (practice) => cardPrint(practice, clientId));
export const printNote = (controller: AppController, noteId: string) => printJob(controller, (practice) => notePrint(practice, noteId));
export const printNotes = (controller: AppController, clientId: string) => printJob(controller, (practice) => notesPrint(practice, clientId));
