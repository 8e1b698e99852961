// Importing a calendar file: its occurrences become candidates, matched to
// clients by the names in their summaries, with duplicates, past times and
// events that are no sessions marked; the chosen ones become appointments.
import type { ClientRow } from "../clients/client-row";
import { FieldError } from "../errors";
import type { ImportedAppointment, ImportedClient, Imports } from "../imports";
import type { PracticeScope } from "../scope";
import { readIcs, type IcsOccurrence } from "./ics-reader";

export const icsImportTexts = {
  allDay: "celodenná udalosť",
  cancelled: "zrušená",
  length: "dĺžka mimo 5 až 600 minút",
  newClientName: (summary: string, genitive: string) => `Pri termíne „${summary}“ vyplňte meno a priezvisko nového ${genitive}.`,
};

export interface IcsCandidate {
  readonly key: string;
  readonly occurrence: IcsOccurrence;
  readonly clientId: string | null;
  /** A client to create when no client's name is in the summary. */
  readonly proposed: { readonly first_name: string; readonly last_name: string } | null;
  readonly duplicate: boolean;
  readonly past: boolean;
  /** Why the candidate cannot be imported, or null. */
  readonly skip: string | null;
}

export interface IcsCandidates {
  readonly candidates: readonly IcsCandidate[];
  readonly unreadable: number;
}

export interface ChosenCandidate {
  readonly candidate: IcsCandidate;
  /** An existing client, or the names of a new one. */
  readonly client: { readonly id: string } | { readonly first_name: string; readonly last_name: string };
}

const folded = (text: string) => text.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();
const words = (text: string) => folded(text).split(/[^\p{L}\p{N}-]+/u).filter((word) => word !== "");

/** The client whose first and last name both appear in the summary; else the only one whose last name does. */
export function matchClient(summary: string, clients: readonly ClientRow[]): ClientRow | null {
  const inSummary = new Set(words(summary));
  const has = (name: string) => name.trim() !== "" && words(name).every((word) => inSummary.has(word));
  const full = clients.find((client) => has(client.first_name) && has(client.last_name));
  if (full !== undefined) return full;
  const byLast = clients.filter((client) => has(client.last_name));
  return byLast.length === 1 ? byLast[0]! : null;
}

/** A new client named by the capitalised words of the summary: the first is the first name. */
export function proposedClient(summary: string): { first_name: string; last_name: string } {
  const names = summary.split(/[\s,;:–-]+/).filter((word) => /^\p{Lu}\p{Ll}/u.test(word));
  return { first_name: names[0] ?? "", last_name: names.slice(1, 3).join(" ") };
}

export class IcsImport {
  constructor(
    private readonly scope: PracticeScope,
    private readonly imports: Imports,
    private readonly clients: () => Promise<ClientRow[]>,
  ) {}

  /** The file's events as candidates; `zone` is the computer's time zone. */
  async candidates(text: string, zone: string): Promise<IcsCandidates> {
    const reading = readIcs(text, this.scope.clock.now(), zone);
    const clients = await this.clients();
    const now = this.scope.stamp();
    const starts = reading.occurrences.map((occurrence) => occurrence.start);
    const existing = starts.length === 0 ? [] : await this.scope.db.all<{ client_id: string; start: string }>(
      "SELECT client_id, start FROM appointments WHERE start >= ? AND start <= ?",
      [starts[0]!, starts[starts.length - 1]!],
    );
    const seen = new Set<string>();
    const candidates = reading.occurrences.map((occurrence, index): IcsCandidate => {
      const client = matchClient(occurrence.summary, clients);
      const repeat = `${occurrence.summary}|${occurrence.start}`;
      const duplicate =
        seen.has(repeat) || existing.some((row) => row.start === occurrence.start && (client === null || row.client_id === client.id));
      seen.add(repeat);
      const skip = occurrence.allDay
        ? icsImportTexts.allDay
        : occurrence.cancelled
          ? icsImportTexts.cancelled
          : occurrence.minutes < 5 || occurrence.minutes > 600
            ? icsImportTexts.length
            : null;
      return {
        key: `${index}`,
        occurrence,
        clientId: client?.id ?? null,
        proposed: client === null ? proposedClient(occurrence.summary) : null,
        duplicate,
        past: occurrence.start < now,
        skip,
      };
    });
    return { candidates, unreadable: reading.unreadable };
  }

  /** Imports the chosen candidates in one transaction; past ones become done when asked. */
  async importChosen(chosen: readonly ChosenCandidate[], pastDone: boolean): Promise<number> {
    this.scope.requireEditable();
    const newClients: ImportedClient[] = [];
    const appointments: ImportedAppointment[] = [];
    for (const { candidate, client } of chosen) {
      let reference: string;
      if ("id" in client) reference = client.id;
      else {
        if (client.first_name.trim() === "" || client.last_name.trim() === "") {
          throw new FieldError("client", icsImportTexts.newClientName(candidate.occurrence.summary, this.scope.words.one.gen));
        }
        // One new client per name, however many of the file's sessions name it.
        reference = `new|${folded(client.first_name.trim())}|${folded(client.last_name.trim())}`;
        if (!newClients.some((known) => known.key === reference)) {
          newClients.push({ key: reference, first_name: client.first_name.trim(), last_name: client.last_name.trim() });
        }
      }
      appointments.push({
        client: reference,
        start: candidate.occurrence.start,
        minutes: candidate.occurrence.minutes,
        done: pastDone && candidate.past,
        place: candidate.occurrence.location.slice(0, 200),
      });
    }
    return this.imports.importAppointments(newClients, appointments);
  }
}
