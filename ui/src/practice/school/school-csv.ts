// The school records as CSV tables: group activities, the request book and
// the work plan, with the opened values the caller read.
import { csvTable } from "../exports/csv";
import type { GroupDetail, ListedGroup } from "./groups";
import { groupKindLabel, requesterLabel } from "./kinds";
import type { Mode } from "../professions";
import type { ListedRequest, RequestDetail } from "./requests";
import { monthLabel, planMonthYear } from "./school-year";
import type { PlanItem } from "./work-plan";

type SchoolNames = ReadonlyMap<string, string>;

const schoolName = (names: SchoolNames, id: string | null) => (id === null ? "" : (names.get(id) ?? ""));

export function groupsCsv(groups: readonly (ListedGroup & { detail: GroupDetail })[], schools: SchoolNames): string {
  return csvTable(
    ["ID", "Druh", "Téma", "Škola", "Trieda", "Plánované stretnutia", "Stretnutia", "Účastníci", "Stav", "Ukončená", "Cieľ"],
    groups.map((group) => [
      group.id,
      groupKindLabel(group.kind),
      group.topic,
      schoolName(schools, group.school_id),
      group.class_name,
      group.planned,
      group.meetings,
      group.participants,
      group.status === "closed" ? "ukončená" : "prebieha",
      group.closed_at,
      group.detail.goal,
    ]),
  );
}

export function requestBookCsv(
  requests: readonly (ListedRequest & { detail: RequestDetail; pupil: string })[],
  schools: SchoolNames,
  mode: Mode,
): string {
  const sorted = [...requests].sort((a, b) => a.number.localeCompare(b.number));
  return csvTable(
    [
      "Číslo žiadosti",
      "Dátum prijatia",
      "Škola",
      "Žiadateľ",
      "Kto žiada",
      "Žiak",
      "Požadovaný cieľ",
      "Navrhovaný postup",
      "Navrhovaná iná odborná starostlivosť",
      "Dátum ukončenia",
      "Druh žiadosti",
      "Cieľová skupina",
      "Súhlas so spracúvaním údajov",
    ],
    sorted.map((request) => [
      request.number,
      request.received,
      schoolName(schools, request.school_id),
      request.requester,
      requesterLabel(mode, request.requester_kind),
      request.pupil,
      request.detail.goal,
      request.detail.procedure,
      request.detail.other_care,
      request.closed_on,
      request.kind === "prevention" ? "preventívna aktivita" : "odborná starostlivosť",
      request.detail.target ?? "",
      request.detail.consent ?? "",
    ]),
  );
}

export function workPlanCsv(items: readonly PlanItem[], schools: SchoolNames): string {
  const month = (value: string) => (/^\d{4}-\d{2}$/.test(value) ? value : `${monthLabel(value)} ${planMonthYear(value).label}`);
  return csvTable(
    ["Mesiac", "Škola", "Činnosť", "Externá spolupráca", "Výstup", "Splnené"],
    items.map((item) => [month(item.month), schoolName(schools, item.school_id), item.activity, item.partner, item.output, item.done === 1 ? "áno" : "nie"]),
  );
}
