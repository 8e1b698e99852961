// The activity report as a printed page: who gave the care, to whom, over
// which period, the sessions and their kinds.
import { displayName } from "../clients/guardian-input";
import type { ClientRow } from "../clients/client-row";
import { escapeHtml, factsHtml, printPage, tableHtml } from "../exports/print-page";
import type { Settings } from "../settings/defaults";
import { activityKindLabel, type ActivityReport } from "./activity-report";
import { slovakDate } from "./record-dates";
import { clientName } from "./records-scope";

export interface ReportShown {
  readonly client: ClientRow;
  readonly settings: Readonly<Settings>;
  readonly report: ActivityReport;
}

export const reportPageTexts = {
  title: (coach: boolean) => (coach ? "Správa o poskytnutých stretnutiach" : "Správa o poskytnutej psychologickej činnosti"),
  sessionsHeader: (coach: boolean) => ["Dátum", "Čas", "Trvanie (min)", coach ? "Druh stretnutia" : "Druh činnosti"],
  noShows: (count: number) => `Neospravedlnená neúčasť: ${count}`,
  signature: "Podpis a pečiatka",
};

/** The facts above the sessions, in the order the page shows them. */
export function reportFacts(shown: ReportShown): { label: string; value: string }[] {
  const { settings, report } = shown;
  const facts = [
    { label: "Poskytovateľ", value: displayName(settings) },
    { label: "Adresa", value: settings.address },
    { label: "Číslo licencie", value: settings.licence_no },
    { label: "Klient", value: clientName(shown.client) },
    { label: "Obdobie", value: `${slovakDate(report.from)} – ${slovakDate(report.to)}` },
    { label: "Spolu", value: report.summary },
  ];
  return facts.filter((fact) => fact.value.trim() !== "");
}

export function reportSessionRows(report: ActivityReport, coach: boolean): string[][] {
  return report.sessions.map((session) => [slovakDate(session.date), session.time, String(session.minutes), activityKindLabel(session.kind, coach)]);
}

export function activityReportPage(shown: ReportShown, coach: boolean, today: string): string {
  const { report } = shown;
  const kinds = report.kinds.map((kind) => `<li>${escapeHtml(kind.label)}: ${kind.count}</li>`).join("");
  const body = [
    factsHtml(reportFacts(shown)),
    kinds === "" ? "" : `<ul>${kinds}</ul>`,
    report.sessions.length === 0 ? "" : tableHtml(reportPageTexts.sessionsHeader(coach), reportSessionRows(report, coach)),
    report.noShows > 0 ? `<p>${escapeHtml(reportPageTexts.noShows(report.noShows))}</p>` : "",
    `<p style="margin-top: 48px">………………………………<br>${escapeHtml(reportPageTexts.signature)}</p>`,
  ].join("\n");
  return printPage({ title: reportPageTexts.title(coach), body, today, health: !coach });
}
