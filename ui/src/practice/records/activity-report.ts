// The private practice's report of the activity given to one client over a
// period: the done sessions, their kinds, and the no-shows.
import { counted } from "../../core/plural";
import type { ClientRow } from "../clients/client-row";
import { FieldError } from "../errors";
import { isDate } from "../local-time";
import type { Settings } from "../settings/defaults";
import type { RecordsScope } from "./records-scope";

export const activityReportTexts = {
  privateOnly: "Správa o poskytnutej činnosti patrí súkromnej praxi (zák. 242/2025) – v režime Škola slúži záverečná správa.",
  period: "Obdobie nie je platné – „od“ musí byť pred „do“.",
  none: "žiadne sedenie",
};

const KIND_LABELS: Readonly<Record<string, string>> = {
  individual: "individuálna psychologická činnosť",
  first: "vstupné stretnutie",
  online: "individuálna psychologická činnosť online",
  couple: "párová psychologická činnosť",
};

const COACHING_LABELS: Readonly<Record<string, string>> = {
  individual: "individuálne stretnutie",
  first: "úvodné stretnutie",
  online: "individuálne stretnutie online",
  couple: "párové stretnutie",
};

/** A session's kind as the report names it; an unknown kind by its code. */
export function activityKindLabel(kind: string, coach: boolean): string {
  return (coach ? COACHING_LABELS : KIND_LABELS)[kind] ?? kind;
}

export interface ActivityReport {
  readonly from: string;
  readonly to: string;
  readonly sessions: { date: string; time: string; minutes: number; kind: string }[];
  readonly count: number;
  readonly minutes: number;
  readonly kinds: { label: string; count: number }[];
  readonly noShows: number;
  readonly summary: string;
}

interface Row {
  start: string;
  minutes: number;
  kind: string;
  status: string;
}

/** "3 sedenia, spolu 2 h 30 min", or "žiadne sedenie". */
export function activitySummary(count: number, minutes: number): string {
  if (count === 0) return activityReportTexts.none;
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  const time = hours === 0 ? `${rest} min` : `${hours} h${rest > 0 ? ` ${rest} min` : ""}`;
  return `${counted(count, ["sedenie", "sedenia", "sedení"])}, spolu ${time}`;
}

export async function activityReport(
  scope: RecordsScope,
  clientId: string,
  period: { from?: string; to?: string } = {},
): Promise<{ client: ClientRow; settings: Readonly<Settings>; report: ActivityReport }> {
  if (scope.mode !== "private") throw new FieldError("mode", activityReportTexts.privateOnly);
  const client = await scope.clients.requireClient(scope.db, clientId);
  const rows = await scope.db.all<Row>(
    "SELECT start, minutes, kind, status FROM appointments WHERE (client_id = ? OR partner_id = ?) ORDER BY start",
    [clientId, clientId],
  );
  const firstDone = rows.find((row) => row.status === "done")?.start.slice(0, 10) ?? scope.today();
  const from = period.from ?? firstDone;
  const to = period.to ?? scope.today();
  if (!isDate(from) || !isDate(to) || from > to) throw new FieldError("from", activityReportTexts.period);
  const inPeriod = rows.filter((row) => row.start.slice(0, 10) >= from && row.start.slice(0, 10) <= to);
  const done = inPeriod.filter((row) => row.status === "done");
  const perKind = new Map<string, number>();
  for (const row of done) {
    const label = activityKindLabel(row.kind, scope.coach);
    perKind.set(label, (perKind.get(label) ?? 0) + 1);
  }
  const minutes = done.reduce((sum, row) => sum + row.minutes, 0);
  const report: ActivityReport = {
    from,
    to,
    sessions: done.map((row) => ({ date: row.start.slice(0, 10), time: row.start.slice(11, 16), minutes: row.minutes, kind: row.kind })),
    count: done.length,
    minutes,
    kinds: [...perKind.entries()].map(([label, count]) => ({ label, count })).sort((a, b) => b.count - a.count || a.label.localeCompare(b.label, "sk")),
    noShows: inPeriod.filter((row) => row.status === "no_show").length,
    summary: activitySummary(done.length, minutes),
  };
  await scope.log("report.activity", clientId, `${from} – ${to} · ${done.length} sedení`);
  return { client, settings: scope.current, report };
}
