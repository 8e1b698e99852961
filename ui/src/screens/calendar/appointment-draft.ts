// The appointment form's fields as typed, and the input the calendar takes.
import type { AppointmentInput } from "../../practice/calendar/appointment-input";
import type { AppointmentRow } from "../../practice/calendar/rows";
import type { Frequency, SeriesRule } from "../../practice/calendar/series-rule";
import { clockTime } from "../../practice/calendar/work-settings";
import { dayOf, timeOf } from "../../practice/calendar/wall-time";

export interface AppointmentDraft {
  client_id: string;
  partner_id: string;
  date: string;
  time: string;
  minutes: string;
  kind: string;
  place: string;
  price: string;
  memo: string;
  online_url: string;
  repeat: Frequency | "";
  count: string;
  until: string;
}

export function newDraft(start: string, minutes: number, kind: string, place: string, priceCents: number, clientId = ""): AppointmentDraft {
  return {
    client_id: clientId,
    partner_id: "",
    date: dayOf(start),
    time: timeOf(start),
    minutes: String(minutes),
    kind,
    place,
    price: priceText(priceCents),
    memo: "",
    online_url: "",
    repeat: "",
    count: "10",
    until: "",
  };
}

export function draftOf(row: AppointmentRow): AppointmentDraft {
  return {
    ...newDraft(row.start, row.minutes, row.kind, row.place, row.price_cents, row.client_id),
    partner_id: row.partner_id ?? "",
    memo: row.memo,
    online_url: row.online_url,
  };
}

/** Cents as the form shows them: "55", "55,50". */
export const priceText = (cents: number) => (cents % 100 === 0 ? String(cents / 100) : (cents / 100).toFixed(2).replace(".", ","));

/** Euros as typed ("55", "55,50") in cents; NaN for anything else, which the check names. */
export function priceCents(text: string): number {
  const trimmed = text.trim().replace(/\s/g, "").replace(",", ".");
  if (trimmed === "") return 0;
  return /^\d+(\.\d{1,2})?$/.test(trimmed) ? Math.round(Number(trimmed) * 100) : Number.NaN;
}

/** The start as the calendar stores it; the typed text when it is not a time, for the check to name. */
export function draftStart(draft: AppointmentDraft): string {
  const time = clockTime(draft.time);
  return `${draft.date}T${time ?? draft.time}`;
}

export function draftInput(draft: AppointmentDraft, workplaceId: string | null = null): AppointmentInput {
  const minutes = draft.minutes.trim() === "" ? Number.NaN : Number(draft.minutes);
  return {
    client_id: draft.client_id,
    partner_id: draft.partner_id === "" ? null : draft.partner_id,
    start: draftStart(draft),
    minutes,
    kind: draft.kind,
    place: draft.place,
    price_cents: priceCents(draft.price),
    memo: draft.memo,
    online_url: draft.online_url,
    workplace_id: workplaceId,
  };
}

export function draftRule(draft: AppointmentDraft, include: readonly string[]): SeriesRule | null {
  if (draft.repeat === "") return null;
  // A last day, when given, decides the length instead of a count.
  const count = draft.until !== "" || draft.count.trim() === "" ? null : Number(draft.count);
  return { freq: draft.repeat, count, until: draft.until === "" ? null : draft.until, include };
}
