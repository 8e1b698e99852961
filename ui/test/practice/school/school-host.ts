// A school-mode practice in the real core: a clock on 3 September 2026, a
// basic school and a gymnasium.
import { Practice } from "../../../src/practice/practice";
import { practiceHosts, SettableClock } from "../practice-host";

export function schoolPractices() {
  const start = practiceHosts();
  return async (mode: "school" | "cpp" = "school") => {
    const host = await start();
    const clock = new SettableClock(new Date(2026, 8, 3, 9, 0));
    const practice = await Practice.open(host.db, host.vault, clock);
    await practice.setMode(mode);
    const records = practice.schoolRecords;
    const basic = await records.saveSchool({ name: "ZŠ Hlavná", address: "Hlavná 1" });
    const gymnasium = await records.saveSchool({ name: "Gymnázium Pohronská" });
    return { practice, records, clock, basic, gymnasium, host };
  };
}

export async function pupil(practice: Practice, first: string, last: string, schoolId: string, className: string, birth?: string) {
  return practice.clients.create({ first_name: first, last_name: last, school_id: schoolId, class_name: className, ...(birth === undefined ? {} : { birth_date: birth, guardian_name: "Mária Nová" }) });
}
