// The request book as it is printed: one school year, one school or all,
// every request by number, cancelled ones marked and greyed.
import { slovakDate } from "../calendar/wall-time";
import type { Mode } from "../professions";
import { requesterLabel } from "./kinds";
import type { ListedRequest, RequestDetail } from "./requests";
import type { SchoolYear } from "./school-year";

export interface PrintedRequest {
  readonly number: string;
  readonly received: string;
  readonly requester: string;
  /** The requester kind's label, and below it the linked pupil when there is one. */
  readonly requesterLines: readonly string[];
  readonly goal: string;
  /** "STORNO 3. 9. 2026: reason" for a cancelled request. */
  readonly cancelled: string | null;
  readonly procedure: string;
  readonly closed: string;
}

export interface PrintedBook {
  readonly title: string;
  readonly line: string;
  readonly author: string;
  readonly columns: readonly string[];
  readonly rows: readonly PrintedRequest[];
  readonly footer: string;
}

export interface BookEntry extends ListedRequest {
  readonly detail: RequestDetail;
  /** "žiak Jana Nová, 8.A" when a pupil is linked, else empty. */
  readonly pupil: string;
}

export const BOOK_TITLE = "Evidenčná kniha žiadateľov o odbornú starostlivosť";
const COLUMNS = ["Číslo", "Prijatá", "Žiadateľ", "Požadovaný cieľ", "Navrhovaný postup", "Ukončená"];

/** A cancellation as kept in the detail: "YYYY-MM-DD – reason". */
function cancellation(text: string): string {
  const [date, ...reason] = text.split(" – ");
  return `STORNO ${slovakDate(date ?? "")}: ${reason.join(" – ")}`;
}

export function printedBook(input: {
  readonly year: SchoolYear;
  readonly schoolName: string;
  readonly author: string;
  readonly mode: Mode;
  readonly today: string;
  readonly entries: readonly BookEntry[];
}): PrintedBook {
  const rows = [...input.entries]
    .sort((a, b) => a.number.localeCompare(b.number))
    .map((entry) => {
      const cancelled = entry.detail.cancelled === undefined ? null : cancellation(entry.detail.cancelled);
      const procedure = [entry.detail.procedure, entry.detail.other_care === "" ? "" : `iná starostlivosť: ${entry.detail.other_care}`];
      return {
        number: entry.number,
        received: slovakDate(entry.received),
        requester: entry.requester,
        requesterLines: [requesterLabel(input.mode, entry.requester_kind), entry.pupil].filter((line) => line !== ""),
        goal: entry.detail.goal,
        cancelled,
        procedure: procedure.filter((part) => part !== "").join(" · "),
        closed: cancelled !== null || entry.closed_on === null ? "" : slovakDate(entry.closed_on),
      };
    });
  const cancelledCount = rows.filter((row) => row.cancelled !== null).length;
  const footer =
    `Počet zápisov: ${rows.length}${cancelledCount > 0 ? `, z toho stornovaných ${cancelledCount}` : ""}. ` +
    `Vytlačené ${slovakDate(input.today)}. Obsahuje osobné údaje – uchovávajte podľa pravidiel školy.`;
  return {
    title: BOOK_TITLE,
    line: `Školský rok ${input.year.label} · ${input.schoolName}`,
    author: input.author,
    columns: COLUMNS,
    rows,
    footer,
  };
}

export const bookPrintLog = (label: string, school: string, count: number) => `${label}, ${school}, ${count} zápisov`;
