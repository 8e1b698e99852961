// The work statement as a printed page: the period, who worked, the totals
// and the breakdowns, with the note that it was made from appointments only.
import { escapeHtml, printPage, tableHtml } from "../exports/print-page";
import { displayName } from "../clients/guardian-input";
import type { Settings } from "../settings/defaults";
import { fillLabel, type Vocabulary } from "../vocabulary";
import { slovakDate } from "./wall-time";
import { durationText, type WorkStatement } from "./work-statement";

export const statementPageTexts = {
  title: (from: string, to: string) => `Pracovný výkaz ${slovakDate(from)} – ${slovakDate(to)}`,
  made: (date: string) => `Vyhotovené ${slovakDate(date)} aplikáciou Talvoris – len z termínov, bez obsahu zápisov.`,
};

/** "12 uskutočnených sedení · 10 h · neprišiel 1× · zrušené 2×", in the practice's words. */
export function statementTotals(statement: WorkStatement, words: Vocabulary): string {
  const parts = [
    fillLabel(`${statement.sessions} uskutočnených sedení`, words),
    durationText(statement.minutes),
    statement.noShows > 0 ? `neprišiel ${statement.noShows}×` : "",
    statement.cancelled > 0 ? `zrušené ${statement.cancelled}×` : "",
  ];
  return parts.filter((part) => part !== "").join(" · ");
}

/** A number of the statement's tables as the page and the screen show it: a decimal comma. */
export const statementCell = (cell: string | number) => (typeof cell === "number" ? String(cell).replace(".", ",") : cell);

export interface StatementPageInput {
  readonly statement: WorkStatement;
  readonly practitioner: Pick<Settings, "title_before" | "first_name" | "last_name" | "title_after" | "address">;
  readonly words: Vocabulary;
  readonly today: string;
  /** The clients are named: in a private practice that says who sees a psychologist. */
  readonly health: boolean;
}

export function statementPage(input: StatementPageInput): string {
  const { statement, practitioner } = input;
  const who = [displayName(practitioner), practitioner.address].filter((line) => line.trim() !== "");
  const body = [
    who.length === 0 ? "" : `<p>${who.map(escapeHtml).join("<br>")}</p>`,
    `<p><strong>${escapeHtml(statementTotals(statement, input.words))}</strong></p>`,
    ...statement.tables.slice(1).map((table) => `<h2>${escapeHtml(table.name)}</h2>\n${tableHtml(table.header, table.rows.map((row) => row.map(statementCell)))}`),
    `<p><small>${escapeHtml(fillLabel(statementPageTexts.made(input.today), input.words))}</small></p>`,
  ];
  return printPage({ title: statementPageTexts.title(statement.from, statement.to), body: body.filter((part) => part !== "").join("\n"), today: input.today, health: input.health });
}
