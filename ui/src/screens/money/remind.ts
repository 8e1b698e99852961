// Reminding a client of an open document: the text goes to the clipboard for
// the practitioner to send, and the document records the reminder only once
// the copy succeeded.
import type { AppController } from "../../app/controller.svelte";
import { displayName } from "../../practice/clients/guardian-input";
import type { InvoiceRow } from "../../practice/money/invoice-rows";
import { reminderText, reminderTexts } from "../../practice/money/payment-reminder";

/** True when the reminder was copied and recorded. */
export async function copyReminder(controller: AppController, invoice: InvoiceRow): Promise<boolean> {
  const practice = controller.requirePractice();
  if (!(await controller.desktop.copy(reminderText(invoice, practice.current.iban, displayName(practice.current))))) return false;
  await practice.money.invoices.event(invoice.id, "reminded", "copy", "", reminderTexts.copied);
  return true;
}
