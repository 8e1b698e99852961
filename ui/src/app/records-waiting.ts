// What the official records add to the waiting list: clients whose
// retention period ended, and the practitioner's duty alerts.
import { counted } from "../core/plural";
import type { Practice } from "../practice/practice";
import type { WaitingItem, WaitingSources } from "./waiting-items";

export function addRecordsWaiting(waiting: WaitingSources, practice: () => Practice | null): void {
  waiting.add("records", async () => {
    const open = practice();
    if (open === null) return [];
    const items: WaitingItem[] = [];
    const ended = (await open.retention.due()).filter((due) => due.state === "ended").length;
    if (ended > 0) {
      items.push({
        key: "retention",
        level: "info",
        text: `${counted(ended, ["klient", "klienti", "klientov"])} po lehote uchovania`,
        target: { name: "records", tab: "retention" },
      });
    }
    for (const alert of (await open.duties.duties()).alerts) {
      items.push({ key: `duties:${alert}`, level: "info", text: alert, target: { name: "records", tab: "duties" } });
    }
    return items;
  });
}
