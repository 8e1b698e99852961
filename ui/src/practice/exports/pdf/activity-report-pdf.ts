// The activity report as a PDF: the same facts, kinds and sessions the
// printed page shows, and the line for the signature and stamp.
import type { ReportShown } from "../../records/activity-report-page";
import { reportFacts, reportPageTexts, reportSessionRows } from "../../records/activity-report-page";
import { PdfWriter, type PdfFonts } from "./pdf-writer";
import { withoutDiacritics } from "../../../core/diacritics";

export const activityReportPdfTexts = {
  footer: (coach: boolean) => (coach ? "Dôverné." : "Dôverné – obsahuje údaje o zdraví (zák. 242/2025 Z. z.)."),
  what: (coach: boolean) =>
    coach ? "meno klienta, obdobie a dátumy stretnutí" : "meno klienta, obdobie a dátumy sedení (údaj o tom, že chodí k psychológovi)",
};

export function activityReportPdf(fonts: PdfFonts, shown: ReportShown, coach: boolean, created: Date): Uint8Array {
  const pdf = new PdfWriter(fonts, { title: reportPageTexts.title(coach), footer: activityReportPdfTexts.footer(coach), created });
  pdf.heading(reportPageTexts.title(coach), 16);
  for (const fact of reportFacts(shown)) pdf.row(fact.label, fact.value);
  if (shown.report.kinds.length > 0) {
    pdf.space(6);
    for (const kind of shown.report.kinds) pdf.item(`${kind.label}: ${kind.count}`);
  }
  if (shown.report.sessions.length > 0) {
    pdf.rule();
    const [date, time, minutes, kind] = reportPageTexts.sessionsHeader(coach);
    pdf.row(`${date}, ${time}`, `${minutes} · ${kind}`);
    for (const [day, at, length, label] of reportSessionRows(shown.report, coach)) pdf.row(`${day}, ${at}`, `${length} · ${label}`);
  }
  if (shown.report.noShows > 0) pdf.space(6).paragraph(reportPageTexts.noShows(shown.report.noShows));
  return pdf.space(40).paragraph("_".repeat(30), { grey: 0.5, after: 0 }).paragraph(reportPageTexts.signature).finish();
}

/** "sprava-o-cinnosti-" + the last name without diacritics + "-" + the period + ".pdf". */
export function activityReportFileName(shown: ReportShown): string {
  const lastName = withoutDiacritics(shown.client.last_name);
  return `sprava-o-cinnosti-${lastName}-${shown.report.from}-${shown.report.to}.pdf`;
}
