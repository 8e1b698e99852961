// What billing adds to the waiting list: done sessions that still have no
// document, in a private practice that issues documents.
import { sessionsWord } from "../practice/money/scope";
import type { Practice } from "../practice/practice";
import type { WaitingSources } from "./waiting-items";

export function addMoneyWaiting(waiting: WaitingSources, practice: () => Practice | null): void {
  waiting.add("money", async () => {
    const open = practice();
    if (open === null || open.mode !== "private" || !open.featureOn("money.invoices")) return [];
    const count = (await open.money.documents.doneWithoutInvoice()).length;
    if (count === 0) return [];
    return [{ key: "without-invoice", level: "info", text: `${count} ${sessionsWord(open, count)} bez dokladu`, target: { name: "invoices", tab: "unbilled" } }];
  });
}
