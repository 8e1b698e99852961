// What the official records add to the waiting list: clients whose
// retention period ended, the practitioner's duty alerts and the reports due.
import { counted } from "../core/plural";
import type { Practice } from "../practice/practice";
import { practiceReminders } from "../practice/records/report-reminders";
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
    for (const reminder of await practiceReminders(open)) {
      const tab = reminder.feature === "reports.evupp-month" ? "register" : "duties";
      items.push({ key: `duties:${reminder.feature}:${reminder.due}`, level: reminder.daysLeft < 0 ? "warn" : "info", text: reminder.text, target: { name: "records", tab } });
    }
    return items;
  });
}
