// Readiness for an inspection: a checklist that names only what is missing,
// never the contents of a note.
import { daysBetween } from "../calendar/wall-time";
import type { DutiesOverview } from "./duties";

export interface ReadinessItem {
  readonly label: string;
  readonly ok: boolean;
}

export interface ReadinessFacts {
  readonly settings: { first_name: string; last_name: string; address: string; licence_no: string; last_backup: string };
  readonly journalWhole: boolean;
  readonly duties: DutiesOverview;
  readonly today: string;
}

const BACKUP_DAYS = 7;

export function readiness(facts: ReadinessFacts): { items: ReadinessItem[]; summary: string } {
  const s = facts.settings;
  const backupDay = s.last_backup.slice(0, 10);
  const items: ReadinessItem[] = [
    {
      label: "Údaje psychológa a poskytovateľa (meno, adresa, číslo licencie)",
      ok: [s.first_name, s.last_name, s.address, s.licence_no].every((value) => value.trim() !== ""),
    },
    { label: "Záloha nie staršia ako 7 dní", ok: /^\d{4}-\d{2}-\d{2}$/.test(backupDay) && daysBetween(backupDay, facts.today) <= BACKUP_DAYS },
    { label: "Denník úkonov je neporušený", ok: facts.journalWhole },
  ];
  if (facts.duties.tracked.includes("chamber")) items.push({ label: "Poplatok komore zaplatený", ok: facts.duties.chamber.state === "paid" });
  if (facts.duties.tracked.includes("insurance")) {
    items.push({ label: "Poistenie zodpovednosti platné", ok: facts.duties.insurance.state === "ok" || facts.duties.insurance.state === "soon" });
  }
  const missing = items.filter((item) => !item.ok).length;
  const summary = missing === 0 ? `${items.length} z ${items.length} v poriadku` : `${missing} na doplnenie`;
  return { items: items.filter((item) => !item.ok), summary };
}
