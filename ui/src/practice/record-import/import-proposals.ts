// Found records grouped by whose they seem to be, for the user to confirm:
// a client the texts clearly name, a choice where several tie, a new client
// the texts name, or nobody yet. What the user settles becomes one import.
import { bytesToBase64 } from "../../core/base64";
import { FieldError } from "../errors";
import type { Attachments } from "../files/attachments";
import type { ImportedClient, ImportedRecord, Imports, RecordsImport } from "../imports";
import { matchClients, proposedClient, type NamedClient, type ProposedClient } from "./client-match";
import type { FoundAttachment, FoundRecord } from "./found-record";
import { folded } from "../../core/diacritics";

export interface ClientProposal {
  /** Stable while the records are shown. */
  readonly key: string;
  /** The clients the records name: one when clear, several to choose from, none. */
  readonly clientIds: readonly string[];
  /** A new client the records name, when they name no client here. */
  readonly newClient: ProposedClient | null;
  /** What the group is shown as when it names nobody here: its source. */
  readonly source: string;
  readonly records: readonly FoundRecord[];
}

/** Where the user sends a group's records: a client here, or a new one. */
export type ProposalTarget = { readonly clientId: string } | ProposedClient;

export interface SettledProposal {
  readonly proposal: ClientProposal;
  readonly target: ProposalTarget | null;
  /** The records to import, of the proposal's. */
  readonly chosen: readonly FoundRecord[];
}

export const proposalTexts = {
  noTarget: (source: string) => `Vyberte, komu patria záznamy z „${source}“.`,
  noName: (source: string) => `Vyplňte meno a priezvisko pre záznamy z „${source}“.`,
  nothingChosen: "Vyberte aspoň jeden záznam.",
};

const newClientKey = (client: ProposedClient) => `new:${folded(client.first_name.trim())}|${folded(client.last_name.trim())}`;

/** The records grouped by the client they name; records naming nobody stay grouped by their source. */
export function proposeClients(records: readonly FoundRecord[], clients: readonly NamedClient[]): ClientProposal[] {
  const groups = new Map<string, { clientIds: string[]; newClient: ProposedClient | null; source: string; records: FoundRecord[] }>();
  // Records of one document share their sources; they are matched once.
  const matched = new Map<string, { key: string; clientIds: string[]; newClient: ProposedClient | null }>();
  for (const record of records) {
    const sourcesKey = JSON.stringify(record.nameSources);
    let match = matched.get(sourcesKey);
    if (match === undefined) {
      const clientIds = matchClients(record.nameSources, clients);
      const newClient = clientIds.length === 0 ? proposedClient(record.nameSources) : null;
      const key =
        clientIds.length > 0 ? `clients:${[...clientIds].sort().join(",")}` : newClient !== null ? newClientKey(newClient) : `source:${record.source}`;
      match = { key, clientIds, newClient };
      matched.set(sourcesKey, match);
    }
    const group = groups.get(match.key) ?? { clientIds: match.clientIds, newClient: match.newClient, source: record.source, records: [] };
    group.records.push(record);
    groups.set(match.key, group);
  }
  return [...groups].map(([key, group]) => ({ key, ...group }));
}

/** The target a proposal starts with: its single client, or its new client. */
export function proposedTarget(proposal: ClientProposal): ProposalTarget | null {
  if (proposal.clientIds.length === 1) return { clientId: proposal.clientIds[0]! };
  return proposal.newClient;
}

/** Files a record brings along: for the new note of a record of the batch, or, with none, for the client alone. */
export interface CarriedFiles {
  /** A client's id, or the key of a new client of the batch. */
  readonly client: string;
  /** The index of the record in the batch whose note they belong to. */
  readonly record: number | null;
  readonly attachments: readonly FoundAttachment[];
}

/** The import of the chosen records, and the files that go along once it is written. */
export interface SettledImport extends RecordsImport {
  readonly files: readonly CarriedFiles[];
}

// A record without text only carries files that no note held.
const onlyFiles = (record: FoundRecord) => record.text.trim() === "" && record.attachments.length > 0;

/** One import of the chosen records; a new client named the same in two groups is created once. */
export function settledImport(settled: readonly SettledProposal[]): SettledImport {
  const clients = new Map<string, ImportedClient>();
  const records: ImportedRecord[] = [];
  const files: CarriedFiles[] = [];
  for (const { proposal, target, chosen } of settled) {
    if (chosen.length === 0) continue;
    if (target === null) throw new FieldError("client", proposalTexts.noTarget(proposal.source));
    let client: string;
    if ("clientId" in target) {
      client = target.clientId;
    } else {
      const first_name = target.first_name.trim();
      const last_name = target.last_name.trim();
      if (first_name === "" || last_name === "") throw new FieldError("client", proposalTexts.noName(proposal.source));
      client = newClientKey(target);
      clients.set(client, { key: client, first_name, last_name });
    }
    for (const record of chosen) {
      const index = onlyFiles(record) ? null : records.push({ client, kind: record.kind, date: record.date, text: record.text }) - 1;
      if (record.attachments.length > 0) files.push({ client, record: index, attachments: record.attachments });
    }
  }
  if (records.length === 0 && files.length === 0) throw new FieldError("records", proposalTexts.nothingChosen);
  return { clients: [...clients.values()], appointments: [], records, files };
}

/** What storing an import's files needs: the attachments' way of keeping bytes. */
export type AttachmentKeeper = Pick<Attachments, "addBytes">;

export interface ImportOutcome {
  readonly notes: number;
  readonly newClients: number;
  readonly files: number;
  /** One line a file that could not be kept: its name and why. */
  readonly failedFiles: readonly string[];
}

/** Writes the records in one transaction, then keeps their files; a file that fails is reported, the records stay. */
export async function importSettled(imports: Imports, keeper: AttachmentKeeper, settled: SettledImport): Promise<ImportOutcome> {
  const written = await imports.importRecordNotes(settled);
  let files = 0;
  const failedFiles: string[] = [];
  for (const carried of settled.files) {
    const clientId = written.clients.get(carried.client) ?? carried.client;
    const noteId = carried.record === null ? null : written.notes[carried.record]!;
    for (const attachment of carried.attachments) {
      try {
        await keeper.addBytes(clientId, { name: attachment.name, mime: attachment.mime, base64: bytesToBase64(attachment.bytes), noteId });
        files += 1;
      } catch (error) {
        failedFiles.push(`${attachment.name}: ${error instanceof Error ? error.message : String(error)}`);
      }
    }
  }
  return { notes: written.notes.length, newClients: settled.clients.length, files, failedFiles };
}
