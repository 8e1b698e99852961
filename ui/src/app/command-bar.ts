// The command bar (Ctrl+K): one line that finds clients, screens, actions,
// settings and help. Names and queries are compared in lower case without
// diacritics. Other parts of the program add what they offer through the
// registry: one line per entry.
import type { ClientRow } from "../practice/clients/client-row";
import { folded } from "../core/diacritics";
import { listedName, matchesName } from "./client-view";

export const RESULT_LIMIT = 9;

/** The heading a result stands under: "Pripnutí", "Naposledy", the mode's plural noun, "Úkony", "Obrazovky", "Funkcie", "Nastavenia", "Pomoc". */
export type EntryGroup = string;

export interface CommandEntry {
  readonly id: string;
  readonly label: string;
  readonly group: EntryGroup;
  /** A short second line: the section's pane, a feature's state. */
  readonly hint?: string;
  readonly run: () => void;
}

/** A screen or action the bar finds by its label or its further terms. */
export interface ScoredCommand {
  readonly id: string;
  readonly label: string;
  readonly group: "Úkony" | "Obrazovky";
  /** Other words it is found by; they score as a match inside the label. */
  readonly terms?: readonly string[];
  /** The action changes the practice: not offered while it is read-only. */
  readonly writes?: boolean;
  readonly run: () => void;
}

export type BarClient = Pick<ClientRow, "id" | "title_before" | "first_name" | "last_name" | "title_after" | "email" | "phone">;

/** What one client can be done with from the bar; "pin" turns into unpin for a pinned client. */
export type Verb = "invoice" | "appointment" | "note" | "pin";

export interface VerbAction {
  readonly verb: Verb;
  readonly label: (name: string, pinned: boolean) => string;
  readonly run: (client: BarClient) => void;
}

export interface Findable {
  readonly id: string;
  readonly label: string;
  readonly hint?: string;
  readonly run: () => void;
}

export interface BarContext {
  readonly unlocked: boolean;
  readonly readOnly: boolean;
  readonly discreet: boolean;
  readonly showPinned: boolean;
  readonly clients: readonly BarClient[];
  readonly pinned: readonly string[];
  readonly recent: readonly string[];
  readonly openClient: (client: BarClient) => void;
  /** The heading of found clients: the mode's plural noun. */
  readonly clientsLabel: string;
  readonly commands: readonly ScoredCommand[];
  /** The verbs the practice offers now (an invoice only with invoices, a note only unlocked). */
  readonly verbs: readonly VerbAction[];
  readonly features: readonly Findable[];
  readonly settings: readonly Findable[];
  readonly help: readonly Findable[];
  /** The notes-search entry for a query, or null where the practice has no notes search. */
  readonly notesSearch: ((query: string) => Findable | null) | null;
}

/** The phrases that start a verb, in the order they are tried: longer first. */
const VERB_PHRASES: readonly (readonly [string, Verb])[] = [
  ["novy termin", "appointment"],
  ["novy zapis", "note"],
  ["doklad", "invoice"],
  ["faktura", "invoice"],
  ["platba", "invoice"],
  ["uhrada", "invoice"],
  ["termin", "appointment"],
  ["objednat", "appointment"],
  ["sedenie", "appointment"],
  ["stretnutie", "appointment"],
  ["zapis", "note"],
  ["zaznam", "note"],
  ["pripnut", "pin"],
  ["odopnut", "pin"],
  ["pin", "pin"],
];

const CLIENT_LIMIT = 5;

/** The entries for a query, at most nine. */
export function commandResults(rawQuery: string, context: BarContext): CommandEntry[] {
  const query = folded(rawQuery.trim()).replace(/\s+/g, " ");
  if (query === "") return emptyQuery(context);
  const verbal = verbPhrase(query, context);
  if (verbal !== null) return verbal.slice(0, RESULT_LIMIT);
  const clients = clientEntries(query, context);
  const searchEntry = context.notesSearch?.(rawQuery.trim()) ?? null;
  const search = searchEntry !== null && query.length >= 2 ? [findableEntry(searchEntry, "Úkony")] : [];
  const scored = scoredEntries(query, context);
  const features = query.length >= 3 ? context.features.filter((feature) => startsWord(feature.label, query)).slice(0, 2) : [];
  const settings = query.length >= 3 && !context.readOnly ? context.settings.filter((section) => matchScore(section.label, query) > 0).slice(0, 3) : [];
  const help = query.length >= 4 ? context.help.filter((topic) => matchScore(topic.label, query) > 0).slice(0, 2) : [];
  return [
    ...clients,
    ...search,
    ...scored,
    ...features.map((feature) => findableEntry(feature, "Funkcie")),
    ...settings.map((section) => findableEntry(section, "Nastavenia")),
    ...help.map((topic) => findableEntry(topic, "Pomoc")),
  ].slice(0, RESULT_LIMIT);
}

function emptyQuery(context: BarContext): CommandEntry[] {
  const actions = context.commands
    .filter((command) => command.group === "Úkony" && (!command.writes || !context.readOnly))
    .map((command) => commandEntry(command));
  if (!context.unlocked || !context.showPinned) return actions.slice(0, RESULT_LIMIT);
  const byId = new Map(context.clients.map((client) => [client.id, client]));
  const pinned = context.pinned.flatMap((id) => byId.get(id) ?? []);
  const recent = context.recent
    .filter((id) => !context.pinned.includes(id))
    .flatMap((id) => byId.get(id) ?? [])
    .slice(0, 3);
  const room = Math.max(0, RESULT_LIMIT - actions.length - recent.length);
  return [
    ...pinned.slice(0, room).map((client) => clientEntry(client, context, "Pripnutí")),
    ...recent.map((client) => clientEntry(client, context, "Naposledy")),
    ...actions,
  ].slice(0, RESULT_LIMIT);
}

function verbPhrase(query: string, context: BarContext): CommandEntry[] | null {
  for (const [phrase, verb] of VERB_PHRASES) {
    if (!query.startsWith(`${phrase} `)) continue;
    const action = context.verbs.find((candidate) => candidate.verb === verb);
    if (action === undefined) return null;
    const name = query.slice(phrase.length + 1);
    return context.clients.filter((client) => matchesName(client, name)).map((client) => verbEntry(action, client, context));
  }
  return null;
}

function clientEntries(query: string, context: BarContext): CommandEntry[] {
  const byName = context.clients.filter((client) => matchesName(client, query));
  const byContact = context.clients.filter((client) => !byName.includes(client) && matchesContact(client, query));
  const found = [...byName, ...byContact].slice(0, CLIENT_LIMIT);
  const entries = found.map((client) => clientEntry(client, context, context.clientsLabel));
  if (found.length === 1) entries.push(...context.verbs.map((action) => verbEntry(action, found[0]!, context)));
  return entries;
}

function matchesContact(client: BarClient, query: string): boolean {
  if (query.length >= 3 && (client.email ?? "").toLowerCase().includes(query)) return true;
  const digits = query.replace(/\D/g, "");
  if (digits.length < 3 || /\p{L}/u.test(query) || client.phone === null) return false;
  const phone = client.phone.replace(/\D/g, "");
  return phone.includes(digits) || (digits.startsWith("0") && phone.includes(`421${digits.slice(1)}`));
}

function scoredEntries(query: string, context: BarContext): CommandEntry[] {
  return context.commands
    .filter((command) => !command.writes || !context.readOnly)
    .map((command, index) => ({ command, index, score: commandScore(command, query) }))
    .filter((scored) => scored.score > 0)
    .sort((a, b) => b.score - a.score || a.index - b.index)
    .map((scored) => commandEntry(scored.command));
}

function commandScore(command: ScoredCommand, query: string): number {
  const own = matchScore(command.label, query);
  const byTerm = (command.terms ?? []).some((term) => folded(term).includes(query)) ? 1 : 0;
  return Math.max(own, byTerm);
}

/** 3 when the label starts with the query, 2 when one of its words does, 1 when it holds it anywhere. */
export function matchScore(label: string, query: string): number {
  const text = folded(label);
  if (text.startsWith(query)) return 3;
  if (startsWord(label, query)) return 2;
  return text.includes(query) ? 1 : 0;
}

function startsWord(label: string, query: string): boolean {
  return folded(label)
    .split(/[\s–,:/()„“-]+/)
    .some((word) => word.startsWith(query));
}

function clientEntry(client: BarClient, context: BarContext, group: EntryGroup): CommandEntry {
  return {
    id: `client:${client.id}`,
    label: listedName(client, context.discreet),
    group,
    run: () => context.openClient(client),
  };
}

function verbEntry(action: VerbAction, client: BarClient, context: BarContext): CommandEntry {
  return {
    id: `${action.verb}:${client.id}`,
    label: action.label(listedName(client, context.discreet), context.pinned.includes(client.id)),
    group: "Úkony",
    run: () => action.run(client),
  };
}

function commandEntry(command: ScoredCommand): CommandEntry {
  return { id: command.id, label: command.label, group: command.group, run: command.run };
}

function findableEntry(item: Findable, group: EntryGroup): CommandEntry {
  return { id: item.id, label: item.label, group, ...(item.hint === undefined ? {} : { hint: item.hint }), run: item.run };
}

/**
 * What other parts of the program add to the bar: a screen or an action in
 * one line. The shell gathers them with its own screens, actions and settings
 * each time the bar opens.
 */
export class CommandRegistry {
  private readonly added = new Map<string, () => ScoredCommand | null>();
  private readonly verbs = new Map<Verb, VerbAction>();

  /** What a client can be done with from the bar, for the parts that own it (appointments, invoices). */
  addVerb(action: VerbAction): void {
    this.verbs.set(action.verb, action);
  }

  verb(verb: Verb): VerbAction | null {
    return this.verbs.get(verb) ?? null;
  }

  /** `make` answers null while the command does not apply. Registering an id again replaces it. */
  add(id: string, make: () => ScoredCommand | null): void {
    this.added.set(id, make);
  }

  remove(id: string): void {
    this.added.delete(id);
  }

  commands(): ScoredCommand[] {
    return [...this.added.values()].flatMap((make) => make() ?? []);
  }
}
