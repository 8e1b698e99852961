// The register's printed pages: the transcription table as it is shown, and
// the management summary.
import { factsHtml, printPage, tableHtml } from "../exports/print-page";
import { SUMMARY_HEADER, summaryLines, type PeriodSummary } from "./summary-file";
import { TRANSCRIPTION_HEADER, type TranscriptionTable } from "./transcription";

export function transcriptionPage(table: TranscriptionTable, period: string, today: string): string {
  const header = table.shown.map((index) => TRANSCRIPTION_HEADER[index]!);
  const rows = table.lines.map((line) => table.shown.map((index) => line.cells[index]!));
  const facts = table.constants.map((constant) => ({ label: constant.column, value: constant.value }));
  return printPage({ title: `Výkony EvuPP – ${period}`, body: factsHtml(facts) + tableHtml(header, rows), today, health: true });
}

export function summaryPage(summaries: readonly PeriodSummary[], period: string, today: string): string {
  return printPage({ title: `Súhrn výkonov – ${period}`, body: tableHtml(SUMMARY_HEADER, summaryLines(summaries)), today, health: false });
}
