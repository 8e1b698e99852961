// The calendar files of the program: a download for the practice's own
// calendar, and the invitation that goes to a client (or the guardian).
import { displayName } from "../clients/guardian-input";
import type { ClientRow } from "../clients/client-row";
import type { PracticeScope } from "../scope";
import type { Appointments } from "./appointments";
import { isMailAddress } from "./ics-text";
import { writeCalendar } from "./ics-writer";
import { eventLocation, locationLines } from "./locations";
import { isLive, type AppointmentRow, type SeriesRow } from "./rows";
import { appointmentEvent, seriesEvents } from "./series-events";
import { FREQUENCY_LABELS } from "./series-rule";
import { workSettingsOf } from "./work-settings";
import { dayOf, slovakDate, timeOf } from "./wall-time";

export const invitationTexts = {
  summary: (name: string) => `Dohodnutý termín – ${name}`,
  description: "Ak nemôžete prísť, dajte prosím vedieť čo najskôr.",
  attached: "V prílohe je pozvánka do kalendára.",
  greeting: "Dobrý deň,",
  seriesCancelled: ["Zrušené termíny", "dohodnuté termíny sú zrušené."],
  seriesFirst: (frequency: string, time: string) => `Dohodnuté termíny – ${frequency} o ${time}`,
  seriesFirstLead: (frequency: string, time: string) => `potvrdzujeme dohodnuté termíny (${frequency} o ${time}):`,
  seriesChanged: ["Zmena termínov", "posielame aktuálne dohodnuté termíny:"],
  moreStarts: (count: number) => `… a ďalšie (spolu ${count})`,
  oneCancelled: (date: string) => `Zrušený termín – ${date}`,
  oneCancelledLead: (date: string) => `termín ${date} je zrušený.`,
  oneFirst: (date: string) => `Dohodnutý termín – ${date}`,
  oneFirstLead: (date: string, place: string) => `potvrdzujeme dohodnutý termín: ${date}${place}.`,
  oneChanged: (date: string) => `Zmena termínu – ${date}`,
  oneChangedLead: (date: string, place: string) => `termín sa mení na: ${date}${place}.`,
  download: (initials: string) => `Termín – ${initials}`,
};

const LISTED_STARTS = 20;

export interface CalendarFile {
  readonly name: string;
  readonly text: string;
}

export interface Invitation {
  readonly to: string;
  readonly subject: string;
  readonly body: string;
  readonly file: CalendarFile;
}

/** "J. N." */
export const initials = (client: Pick<ClientRow, "first_name" | "last_name">) =>
  [client.first_name, client.last_name].map((name) => name.trim().slice(0, 1)).filter((letter) => letter !== "").map((letter) => `${letter}.`).join(" ");

const asciiLetters = (text: string) => text.normalize("NFD").replace(/[^A-Za-z]/g, "");

const when = (stamp: string) => `${slovakDate(dayOf(stamp))} o ${timeOf(stamp)}`;

export class CalendarFiles {
  constructor(
    private readonly scope: PracticeScope,
    private readonly appointments: Appointments,
  ) {}

  private get practitioner(): string {
    const settings = this.scope.current;
    return displayName({ title_before: settings.title_before, first_name: settings.first_name, last_name: settings.last_name, title_after: settings.title_after });
  }

  private location(appointment: Parameters<typeof eventLocation>[0]): string {
    return eventLocation(appointment, workSettingsOf(this.scope.current).workplaces);
  }

  private async events(appointment: AppointmentRow, summary: string, description: string | undefined, cancelled: boolean) {
    const texts = description === undefined ? { summary } : { summary, description };
    const series = appointment.series_id === null ? null : await this.appointments.series(appointment.series_id);
    if (series === null) return { series: null, events: [appointmentEvent(appointment, texts, (row) => this.location(row), cancelled)] };
    const members = await this.appointments.seriesAppointments(series.id);
    return { series, members, events: seriesEvents(series, members, texts, (row) => this.location(row), cancelled) };
  }

  /** The file the user saves into a calendar program: the appointment, or its whole series. */
  async icsFile(appointmentId: string, client: Pick<ClientRow, "first_name" | "last_name">): Promise<CalendarFile> {
    const appointment = await this.appointments.require(this.scope.db, appointmentId);
    const { series, events } = await this.events(appointment, invitationTexts.download(initials(client)), undefined, false);
    const first = series === null ? appointment.start : series.first;
    const letters = asciiLetters(initials(client));
    return {
      name: `${series === null ? "termin" : "terminy"}-${dayOf(first)}${letters === "" ? "" : `-${letters}`}.ics`,
      text: writeCalendar({ method: "PUBLISH", events, now: this.scope.clock.now() }),
    };
  }

  /** The invitation e-mail with its calendar file; null when nobody has an address to send it to. */
  async invitation(appointmentId: string, client: ClientRow, cancelled = false): Promise<Invitation | null> {
    const to = (client.guardian_name.trim() !== "" ? client.guardian_email : client.email) ?? "";
    if (!isMailAddress(to)) return null;
    const appointment = await this.appointments.require(this.scope.db, appointmentId);
    const name = this.practitioner;
    const built = await this.events(appointment, invitationTexts.summary(name), invitationTexts.description, cancelled);
    const organizer = isMailAddress(this.scope.current.online_email) ? { name, email: this.scope.current.online_email } : null;
    const method = cancelled ? "CANCEL" : "REQUEST";
    const text = writeCalendar({ method, events: built.events, organizer, attendee: to, now: this.scope.clock.now() });
    const [subject, lead] = built.series === null ? this.singleWords(appointment, cancelled) : this.seriesWords(built.series, built.members ?? [], cancelled);
    const places = locationLines(appointment, workSettingsOf(this.scope.current).workplaces);
    const body = [
      invitationTexts.greeting,
      "",
      lead,
      ...places,
      ...(cancelled ? [] : [invitationTexts.attached]),
      invitationTexts.description,
      "",
      name,
    ].join("\n");
    const file = await this.icsFile(appointmentId, client);
    return { to, subject, body, file: { name: file.name, text } };
  }

  private singleWords(appointment: AppointmentRow, cancelled: boolean): [string, string] {
    const date = when(appointment.start);
    const place = appointment.place === "" ? "" : `, ${appointment.place}`;
    if (cancelled || appointment.status === "cancelled") return [invitationTexts.oneCancelled(date), invitationTexts.oneCancelledLead(date)];
    if (appointment.invite_seq === 0) return [invitationTexts.oneFirst(date), invitationTexts.oneFirstLead(date, place)];
    return [invitationTexts.oneChanged(date), invitationTexts.oneChangedLead(date, place)];
  }

  private seriesWords(series: SeriesRow, members: readonly AppointmentRow[], cancelled: boolean): [string, string] {
    if (cancelled) return [invitationTexts.seriesCancelled[0]!, invitationTexts.seriesCancelled[1]!];
    const now = this.scope.stamp();
    const upcoming = members.filter((row) => isLive(row) && row.start >= now).map((row) => row.start);
    const listed = upcoming.slice(0, LISTED_STARTS).map((start) => `– ${when(start)}`);
    if (upcoming.length > LISTED_STARTS) listed.push(invitationTexts.moreStarts(upcoming.length));
    const frequency = FREQUENCY_LABELS[series.freq];
    const time = timeOf(series.first);
    const [subject, lead] =
      series.invite_seq === 0
        ? [invitationTexts.seriesFirst(frequency, time), invitationTexts.seriesFirstLead(frequency, time)]
        : [invitationTexts.seriesChanged[0]!, invitationTexts.seriesChanged[1]!];
    return [subject, [lead, ...listed].join("\n")];
  }
}

