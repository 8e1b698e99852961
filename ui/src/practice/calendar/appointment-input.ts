// What the appointment form hands over, checked field by field.
import { FieldError } from "../errors";
import type { Vocabulary } from "../vocabulary";
import type { AppointmentRow } from "./rows";
import { isStamp } from "./wall-time";

export const appointmentTexts = {
  client: (accusative: string) => `Vyberte ${accusative}.`,
  start: "Zadajte dátum a čas.",
  minutes: "Dĺžku zadajte od 5 do 600 minút.",
  price: "Cena nie je platná.",
  room: "Miestnosť nie je platná.",
  onlineUrl: "Odkaz na online sedenie musí začínať https://",
};

export interface AppointmentInput {
  readonly client_id: string;
  readonly partner_id?: string | null;
  readonly start: string;
  readonly minutes: number;
  readonly kind?: string;
  readonly place?: string;
  readonly price_cents?: number;
  readonly memo?: string;
  readonly room_id?: number | null;
  readonly workplace_id?: string | null;
  readonly online_url?: string;
  /** The price was proposed by the price list and left as it was: billing prices each appointment by its own day. */
  readonly price_from_list?: boolean;
}

/** The columns the form sets, as stored. */
export type CheckedAppointment = Pick<
  AppointmentRow,
  "client_id" | "partner_id" | "start" | "minutes" | "kind" | "place" | "price_cents" | "memo" | "room_id" | "workplace_id" | "online_url"
>;

const ONLINE_URL_LENGTH = 500;

export const isMinutes = (minutes: unknown): minutes is number =>
  typeof minutes === "number" && Number.isInteger(minutes) && minutes >= 5 && minutes <= 600;

/** The input with defaults filled in and texts trimmed; a field error for the first fault. */
export function checkAppointment(input: AppointmentInput, words: Vocabulary, privatePractice: boolean): CheckedAppointment {
  if ((input.client_id ?? "") === "") throw new FieldError("client_id", appointmentTexts.client(words.one.acc));
  if (typeof input.start !== "string" || !isStamp(input.start)) throw new FieldError("start", appointmentTexts.start);
  if (!isMinutes(input.minutes)) throw new FieldError("minutes", appointmentTexts.minutes);
  const price = input.price_cents ?? 0;
  if (!Number.isInteger(price) || price < 0) throw new FieldError("price_cents", appointmentTexts.price);
  const room = input.room_id ?? null;
  if (room !== null && !Number.isInteger(room)) throw new FieldError("room_id", appointmentTexts.room);
  const onlineUrl = (input.online_url ?? "").trim();
  if (onlineUrl !== "" && !/^https:\/\//i.test(onlineUrl)) throw new FieldError("online_url", appointmentTexts.onlineUrl);
  const partner = input.partner_id ?? null;
  return {
    client_id: input.client_id,
    partner_id: partner === "" || partner === input.client_id ? null : partner,
    start: input.start,
    minutes: input.minutes,
    kind: (input.kind ?? "").trim() || "individual",
    place: (input.place ?? "").trim(),
    price_cents: privatePractice ? price : 0,
    memo: (input.memo ?? "").trim(),
    room_id: room,
    workplace_id: (input.workplace_id ?? "") === "" ? null : (input.workplace_id ?? null),
    online_url: onlineUrl.slice(0, ONLINE_URL_LENGTH),
  };
}
