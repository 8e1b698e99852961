// Appointments, series and blocks as their tables store them.
import type { Frequency } from "./series-rule";

export type AppointmentStatus = "planned" | "done" | "cancelled" | "no_show";

export const STATUSES: readonly AppointmentStatus[] = ["planned", "done", "cancelled", "no_show"];

export const STATUS_LABELS: Readonly<Record<AppointmentStatus, string>> = {
  planned: "naplánované",
  done: "prebehlo",
  cancelled: "zrušené",
  no_show: "neprišiel",
};

/** The status as shown; a child who did not come "neprišlo". */
export function statusLabel(status: AppointmentStatus, neuter: boolean): string {
  return status === "no_show" && neuter ? "neprišlo" : STATUS_LABELS[status];
}

export interface AppointmentRow {
  readonly id: string;
  readonly client_id: string;
  readonly partner_id: string | null;
  readonly start: string;
  readonly minutes: number;
  readonly kind: string;
  readonly place: string;
  readonly status: AppointmentStatus;
  readonly price_cents: number;
  readonly memo: string;
  readonly created_at: string;
  readonly series_id: string | null;
  readonly series_at: string | null;
  readonly invite_seq: number;
  readonly room_id: number | null;
  readonly center_appt: string | null;
  readonly center_version: number;
  readonly workplace_id: string | null;
  readonly online_url: string;
  readonly confirmed_at: string | null;
  readonly cancelled_by: string;
  readonly cancel_late: number;
}

export const APPOINTMENT_COLUMNS =
  "id, client_id, partner_id, start, minutes, kind, place, status, price_cents, memo, created_at, series_id, series_at, invite_seq, room_id, center_appt, center_version, workplace_id, online_url, confirmed_at, cancelled_by, cancel_late";

export interface SeriesRow {
  readonly id: string;
  readonly client_id: string;
  readonly freq: Frequency;
  readonly first: string;
  readonly count: number;
  readonly minutes: number;
  readonly kind: string;
  readonly place: string;
  readonly invite_seq: number;
  readonly created_at: string;
}

export const SERIES_COLUMNS = "id, client_id, freq, first, count, minutes, kind, place, invite_seq, created_at";

export type BlockKind = "block" | "vacation" | "sick" | "education" | "other";

export const BLOCK_KINDS: Readonly<Record<BlockKind, string>> = {
  block: "blokovaný čas",
  vacation: "dovolenka",
  sick: "choroba",
  education: "vzdelávanie",
  other: "mimo",
};

export interface BlockRow {
  readonly id: string;
  readonly start: string;
  readonly stop: string;
  readonly kind: BlockKind;
  readonly all_day: number;
  readonly note: string;
  readonly created_at: string;
}

export const BLOCK_COLUMNS = "id, start, stop, kind, all_day, note, created_at";

/** Planned and done appointments hold their time; cancelled ones and no-shows free it. */
export const holdsTime = (appointment: { readonly status: AppointmentStatus }) =>
  appointment.status === "planned" || appointment.status === "done";

/** Cancelled appointments are dead; every other status is live. */
export const isLive = (appointment: { readonly status: AppointmentStatus }) => appointment.status !== "cancelled";
