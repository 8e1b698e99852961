// A sick week in one step: the appointments an absence takes away are kept,
// moved to a free time after it, or cancelled, each by the user's choice.
import type { PracticeScope } from "../scope";
import type { Appointments } from "./appointments";
import type { Blocks } from "./blocks";
import type { FreeTimes } from "./free-time-queries";
import type { AppointmentRow, BlockRow } from "./rows";

export const absenceTexts = {
  detail: (moved: number, cancelled: number, failures: number) =>
    `presunuté ${moved}, zrušené ${cancelled}${failures > 0 ? `, chyby ${failures}` : ""}`,
};

export type AbsenceChoice = { readonly action: "keep" } | { readonly action: "cancel" } | { readonly action: "move"; readonly start: string };

export interface AbsenceOffer {
  readonly appointment: AppointmentRow;
  /** Up to three free times after the absence, each offered to one appointment only; the first is the default. */
  readonly times: readonly string[];
}

export interface AbsenceResult {
  readonly moved: number;
  readonly cancelled: number;
  /** name + ": " + message for each client whose change failed. */
  readonly failures: readonly string[];
  /**
   * Whom to tell by phone: until messages can be sent from the program,
   * every client whose appointment moved or was cancelled.
   */
  readonly callList: readonly { readonly clientId: string; readonly start: string; readonly movedTo: string | null }[];
}

const OFFERED_PER_APPOINTMENT = 3;
const CANDIDATES = 6;
const HORIZON_DAYS = 28;

export class Absences {
  constructor(
    private readonly scope: PracticeScope,
    private readonly appointments: Appointments,
    private readonly blocks: Blocks,
    private readonly freeTimes: FreeTimes,
  ) {}

  /** The appointments the absence hits, each with the times it could move to. */
  async offers(block: Pick<BlockRow, "start" | "stop">): Promise<AbsenceOffer[]> {
    const hit = await this.blocks.hitBy(block);
    const given = new Set<string>();
    const offers: AbsenceOffer[] = [];
    for (const appointment of hit) {
      const free = await this.freeTimes.freeSlots(
        {
          minutes: appointment.minutes,
          count: CANDIDATES,
          after: block.stop,
          horizonDays: HORIZON_DAYS,
          preferences: await this.freeTimes.preferencesOf(appointment.client_id),
        },
        appointment.id,
      );
      const times = free.map((slot) => slot.start).filter((start) => !given.has(start)).slice(0, OFFERED_PER_APPOINTMENT);
      times.forEach((start) => given.add(start));
      offers.push({ appointment, times });
    }
    return offers;
  }

  /** Carries out the choices; one client's failure never stops the others. */
  async apply(choices: ReadonlyMap<string, AbsenceChoice>, nameOf: (clientId: string) => string): Promise<AbsenceResult> {
    this.scope.requireEditable();
    let moved = 0;
    let cancelled = 0;
    const failures: string[] = [];
    const callList: { clientId: string; start: string; movedTo: string | null }[] = [];
    for (const [id, choice] of choices) {
      if (choice.action === "keep") continue;
      const appointment = await this.appointments.appointment(id);
      try {
        if (appointment === null) throw new Error("Termín už neexistuje.");
        if (choice.action === "move") {
          await this.appointments.updateOne(id, { ...appointment, start: choice.start });
          moved += 1;
          callList.push({ clientId: appointment.client_id, start: appointment.start, movedTo: choice.start });
        } else {
          await this.appointments.setStatus(id, "cancelled");
          cancelled += 1;
          callList.push({ clientId: appointment.client_id, start: appointment.start, movedTo: null });
        }
      } catch (error) {
        const who = appointment === null ? id : nameOf(appointment.client_id);
        failures.push(`${who}: ${error instanceof Error ? error.message : String(error)}`);
      }
    }
    await this.scope.log("absence.apply", null, absenceTexts.detail(moved, cancelled, failures.length));
    return { moved, cancelled, failures, callList };
  }
}
