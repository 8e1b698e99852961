// The reports the school system asks for: the monthly report of a shared
// specialist and the final report of a school year. Both are plain text the
// author completes where brackets say so.
import { counted } from "../../core/plural";
import { slovakDate } from "../calendar/wall-time";
import type { Role } from "../professions";
import type { PracticeScope } from "../scope";
import { ADULT_ACTIVITIES, activityKinds, activityLabel, areaLabel, GROUP_KINDS, groupKindLabel, OTHER_ACTIVITY, PROBLEM_AREA_LABELS, requesterKinds } from "./kinds";
import { monthLabel, planMonths, schoolYearRange, type SchoolYear } from "./school-year";
import { workPlan } from "./work-plan";

export interface ReportRow {
  readonly label: string;
  readonly meetings: number;
  readonly children: number;
}

export interface MonthlyReport {
  readonly rows: readonly ReportRow[];
  readonly total: number;
  readonly text: string;
}

const MEETINGS = ["stretnutie", "stretnutia", "stretnutí"] as const;
const PUPILS = ["žiak", "žiaci", "žiakov"] as const;

export async function monthlyReport(scope: PracticeScope, school: { id: string; name: string }, month: string): Promise<MonthlyReport> {
  const individual = await scope.db.all<{ client_id: string; kind: string }>(
    `SELECT a.client_id, a.kind FROM appointments a JOIN clients c ON c.id = a.client_id
      WHERE c.school_id = ? AND a.status = 'done' AND substr(a.start, 1, 7) = ?`,
    [school.id, month],
  );
  const grouped = await scope.db.all<{ id: string; kind: string; participants: number }>(
    `SELECT g.id, g.kind, g.participants FROM group_meetings m JOIN groups g ON g.id = m.group_id
      WHERE g.school_id = ? AND substr(m.date, 1, 7) = ?`,
    [school.id, month],
  );
  const order = [...activityKinds(scope.roles).map((kind) => kind.label), OTHER_ACTIVITY, ...GROUP_KINDS.map((kind) => kind.label), groupKindLabel("")];
  const tallies = new Map<string, { meetings: number; people: Set<string>; participants: Map<string, number> }>();
  const tally = (label: string) => tallies.get(label) ?? tallies.set(label, { meetings: 0, people: new Set(), participants: new Map() }).get(label)!;
  for (const row of individual) {
    const entry = tally(activityLabel(scope.roles, row.kind));
    entry.meetings += 1;
    entry.people.add(row.client_id);
  }
  for (const row of grouped) {
    const entry = tally(groupKindLabel(row.kind));
    entry.meetings += 1;
    entry.participants.set(row.id, row.participants);
  }
  const rows = [...tallies.entries()]
    .sort(([a], [b]) => order.indexOf(a) - order.indexOf(b))
    .map(([label, entry]) => ({ label, meetings: entry.meetings, children: entry.people.size + sum(entry.participants.values()) }));
  const total = new Set(individual.map((row) => row.client_id)).size + sum(new Map(grouped.map((row) => [row.id, row.participants])).values());
  const lines = [
    `${school.name} – ${monthLabel(month)}`,
    ["Druh činnosti", "Počet stretnutí", "Počet detí"].join("\t"),
    ...rows.map((row) => [row.label, row.meetings, row.children].join("\t")),
    ["Spolu deti (individuálne bez opakovania + účastníci skupín)", "", total].join("\t"),
  ];
  return { rows, total, text: lines.join("\n") };
}

function sum(values: Iterable<number>): number {
  let total = 0;
  for (const value of values) total += value;
  return total;
}

const ROLE_GENITIVE: Readonly<Record<Role, string>> = {
  psych: "školského psychológa",
  special: "školského špeciálneho pedagóga",
  social: "sociálneho pedagóga",
  logoped: "školského logopéda",
  therapeutic: "liečebného pedagóga",
  coach: "školského psychológa",
};

export async function finalReport(
  scope: PracticeScope,
  year: SchoolYear,
  school: { id: string; name: string } | null,
  author: string,
): Promise<string> {
  const { from, to } = schoolYearRange(year);
  const schoolId = school?.id ?? null;
  const lines: string[] = [
    `Záverečná správa ${ROLE_GENITIVE[scope.roles[0] ?? "psych"]} za školský rok ${year.label}`,
    `Škola: ${school?.name ?? "[doplňte školu]"}`,
    `Vypracoval(a): ${author === "" ? "[doplňte meno]" : author}`,
    "",
    "1. Úvod",
  ];
  const plan = (await workPlan(scope, planMonths(year))).filter((item) => schoolId === null || item.school_id === null || item.school_id === schoolId);
  if (plan.length === 0) lines.push("Plán práce: v programe nie je zapísaný.");
  else lines.push(`Plán práce: splnené ${plan.filter((item) => item.done === 1).length} z ${plan.length} položiek.`);
  for (const part of ["main", "year"] as const) {
    const items = plan.filter((item) => item.month === `${year.first}-${part}`);
    lines.push(`${monthLabel(`${year.first}-${part}`)}:`);
    if (items.length === 0) lines.push("- [doplňte]");
    for (const item of items) lines.push(`- ${item.activity} – ${item.done === 1 ? "splnené" : "nesplnené"}`);
  }

  lines.push("", "2. Individuálna odborná starostlivosť");
  const done = await scope.db.all<{ client_id: string; kind: string; area: string }>(
    `SELECT a.client_id, a.kind, c.area FROM appointments a JOIN clients c ON c.id = a.client_id
      WHERE a.status = 'done' AND substr(a.start, 1, 10) BETWEEN ? AND ? AND (?3 IS NULL OR c.school_id = ?3)`,
    [from, to, schoolId],
  );
  const withPupils = done.filter((row) => !ADULT_ACTIVITIES.has(row.kind));
  const areas = [...Object.keys(PROBLEM_AREA_LABELS), ""];
  for (const area of areas) {
    const rows = withPupils.filter((row) => (areas.includes(row.area) ? row.area : "") === area);
    if (rows.length === 0) continue;
    lines.push(`- ${areaLabel(area)}: ${counted(new Set(rows.map((row) => row.client_id)).size, PUPILS)}, ${counted(rows.length, MEETINGS)}`);
  }
  lines.push(`Spolu: ${counted(new Set(withPupils.map((row) => row.client_id)).size, PUPILS)}, ${counted(withPupils.length, MEETINGS)}`);

  lines.push("", "3. Skupinová práca s triedami (prevencia, depistáž, intervencia)");
  const groups = await scope.db.all<{ kind: string; topic: string; class_name: string; meetings: number }>(
    `SELECT g.kind, g.topic, g.class_name, count(m.id) AS meetings FROM groups g JOIN group_meetings m ON m.group_id = g.id
      WHERE m.date BETWEEN ? AND ? AND (?3 IS NULL OR g.school_id = ?3) GROUP BY g.id ORDER BY g.kind, g.topic`,
    [from, to, schoolId],
  );
  if (groups.length === 0) lines.push("- [doplňte skupinovú prácu]");
  for (const group of groups) {
    lines.push(`- ${groupKindLabel(group.kind)} – ${group.topic}${group.class_name === "" ? "" : ` (${group.class_name})`}: ${counted(group.meetings, MEETINGS)}`);
  }

  lines.push("", "4. Spolupráca s pedagógmi, rodičmi a odborníkmi");
  for (const kind of ["teacher", "ivp", "parent", "conciliar"]) {
    lines.push(`- ${activityLabel(scope.roles, kind)}: ${done.filter((row) => row.kind === kind).length}`);
  }
  const requests = await scope.db.all<{ requester_kind: string; closed: number }>(
    "SELECT requester_kind, closed_on IS NOT NULL AS closed FROM school_requests WHERE received BETWEEN ? AND ? AND (?3 IS NULL OR school_id = ?3)",
    [from, to, schoolId],
  );
  for (const kind of requesterKinds(scope.mode)) {
    const own = requests.filter((row) => row.requester_kind === kind.code);
    if (own.length > 0) lines.push(`- žiadosti – ${kind.label}: ${own.length}, ukončené ${own.filter((row) => row.closed === 1).length}`);
  }

  lines.push("", "5. Vzdelávanie");
  const education = await scope.db.all<{ date: string; title: string; hours: number }>(
    "SELECT date, title, hours FROM education WHERE date BETWEEN ? AND ? ORDER BY date",
    [from, to],
  );
  if (education.length === 0) lines.push("- [doplňte vzdelávanie]");
  for (const entry of education) lines.push(`- ${slovakDate(entry.date)} ${entry.title === "" ? "supervízia" : entry.title} (${entry.hours} h)`);

  lines.push("", "6. Trendy a odporúčania na ďalší školský rok", "[doplňte trendy a odporúčania]");
  return lines.join("\n");
}
