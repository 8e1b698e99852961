// The calendar settings as the panes edit them: each pane changes its part
// and hands over the rest as stored.
import type { WorkSettings, WorkSettingsInput } from "../../../practice/calendar/work-settings";

export function workInput(work: WorkSettings, changes: Partial<WorkSettingsInput>): WorkSettingsInput {
  return { hours: work.hours, reserved: work.reserved, breakMinutes: work.breakMinutes, workplaces: work.workplaces, ...changes };
}

export const DAY_NAMES = ["Pondelok", "Utorok", "Streda", "Štvrtok", "Piatok", "Sobota", "Nedeľa"];
