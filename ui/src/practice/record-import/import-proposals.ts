// Found records grouped by whose they seem to be, for the user to confirm:
// a client the texts clearly name, a choice where several tie, a new client
// the texts name, or nobody yet. What the user settles becomes one import.
import { FieldError } from "../errors";
import type { ImportedClient, ImportedRecord, RecordsImport } from "../imports";
import { matchClients, proposedClient, type NamedClient, type ProposedClient } from "./client-match";
import type { FoundRecord } from "./found-record";
import { folded } from "./text-dates";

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

/** One import of the chosen records; a new client named the same in two groups is created once. */
export function settledImport(settled: readonly SettledProposal[]): RecordsImport {
  const clients = new Map<string, ImportedClient>();
  const records: ImportedRecord[] = [];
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
    for (const record of chosen) records.push({ client, kind: record.kind, date: record.date, text: record.text });
  }
  if (records.length === 0) throw new FieldError("records", proposalTexts.nothingChosen);
  return { clients: [...clients.values()], appointments: [], records };
}
