// The official records' reminders of the background cycle: the duties and
// the reports owed, once a day, and the restricted clients whose retention
// reaches a new stage, each stage once.
import { pluralForm } from "../core/plural";
import type { DueStage } from "../practice/records/privacy";
import { practiceReminders } from "../practice/records/report-reminders";
import type { UpkeepStep } from "./upkeep";

export const recordsReminderTexts = {
  where: "Záznamy a povinnosti › Lehoty uchovávania",
  ended: (clients: string) => `Obmedzené spracúvanie: pri ${clients} skončila lehota uchovávania – dokumentáciu teraz zlikvidujte (${recordsReminderTexts.where}).`,
  ending: (clients: string, days: string) => `Obmedzené spracúvanie: pri ${clients} končí lehota uchovávania do ${days} dní (${recordsReminderTexts.where}).`,
};

/** The duty alerts and the reports due, told once a day; the duties only while their reminders are on. */
export const remindDuties: UpkeepStep = async (practice, site) => {
  const today = practice.today();
  if (practice.current.duties_notified === today) return;
  const duties = practice.current.duties_remind ? (await practice.duties.duties()).alerts : [];
  const reports = (await practiceReminders(practice)).map((reminder) => reminder.text);
  await site.uncounted(() => practice.writeSettings({ duties_notified: today }));
  for (const text of [...duties, ...reports]) site.notify(text, "info");
};

/** Restricted clients reaching a new stage of their period; names stay out of the notice. */
export const remindRetention: UpkeepStep = async (practice, site) => {
  // Storing which stage was told is the program's own record.
  let due: Awaited<ReturnType<typeof practice.privacy.due>> = [];
  await site.uncounted(async () => {
    due = await practice.privacy.due();
  });
  const stages: DueStage[] = ["ended", "30", "90"];
  for (const stage of stages) {
    const count = due.filter((entry) => entry.stage === stage).length;
    if (count === 0) continue;
    const clients = `${count} ${pluralForm(count, [practice.words.one.loc, practice.words.many.loc, practice.words.many.loc])}`;
    site.notify(stage === "ended" ? recordsReminderTexts.ended(clients) : recordsReminderTexts.ending(clients, stage), stage === "ended" ? "warn" : "info");
  }
};
