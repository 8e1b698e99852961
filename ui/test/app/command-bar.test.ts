// The command bar's ranking on a small fixture: verb phrases, names without
// diacritics, contacts, scored screens and actions, and what a read-only or
// locked practice leaves out.
import { describe, expect, it } from "vitest";
import { commandResults, matchScore, type BarClient, type BarContext, type ScoredCommand } from "../../src/app/command-bar";

const client = (id: string, first: string, last: string, phone: string | null = null, email: string | null = null): BarClient => ({
  id,
  title_before: "",
  first_name: first,
  last_name: last,
  title_after: "",
  phone,
  email,
});

const CLIENTS = [
  client("c1", "Jana", "Šťastná", "+421905123456", "jana@example.sk"),
  client("c2", "Peter", "Novák"),
  client("c3", "Mária", "Nováková"),
  client("c4", "Eva", "Malá", "+421222333444"),
];

const command = (id: string, label: string, group: "Úkony" | "Obrazovky", more: Partial<ScoredCommand> = {}): ScoredCommand => ({
  id,
  label,
  group,
  run: () => undefined,
  ...more,
});

const COMMANDS = [
  command("new-client", "Nový klient", "Úkony", { writes: true }),
  command("lock", "Zamknúť", "Úkony"),
  command("screen:clients", "Klienti", "Obrazovky"),
  command("screen:overview", "Prehľad", "Obrazovky", { terms: ["štatistika"] }),
  command("screen:settings", "Nastavenia", "Obrazovky"),
];

const SEARCH = (query: string) => ({ id: "notes-search", label: `Hľadať „${query}“ v zápisoch →`, run: () => undefined });

function context(changes: Partial<BarContext> = {}): BarContext {
  return {
    unlocked: true,
    readOnly: false,
    discreet: false,
    showPinned: true,
    clients: CLIENTS,
    pinned: ["c4"],
    recent: ["c4", "c2", "c1", "c3"],
    openClient: () => undefined,
    clientsLabel: "Klienti",
    commands: COMMANDS,
    verbs: [
      { verb: "note", label: (name) => `Nový zápis: ${name}`, run: () => undefined },
      { verb: "pin", label: (name, pinned) => `${pinned ? "Odopnúť" : "Pripnúť"}: ${name}`, run: () => undefined },
    ],
    features: [{ id: "feature:controls.notify", label: "Funkcia: Systémové upozornenia", hint: "vypnutá", run: () => undefined }],
    settings: [{ id: "settings:security#lock", label: "Automatické zamknutie", hint: "Heslo a ochrana", run: () => undefined }],
    help: [{ id: "help:zapis", label: "Písanie zápisu zo sedenia", run: () => undefined }],
    notesSearch: null,
    ...changes,
  };
}

const labels = (query: string, changes: Partial<BarContext> = {}) => commandResults(query, context(changes)).map((entry) => entry.label);

describe("command bar", () => {
  it.each([
    { query: "", shown: ["Eva Malá", "Peter Novák", "Jana Šťastná", "Mária Nováková", "Nový klient", "Zamknúť"] },
    { query: "nov", changes: { clients: [] }, shown: ["Nový klient"] },
    { query: "stastna", shown: ["Jana Šťastná", "Nový zápis: Jana Šťastná", "Pripnúť: Jana Šťastná"] },
    { query: "nov", shown: ["Peter Novák", "Mária Nováková", "Nový klient"] },
    { query: "nov", changes: { notesSearch: SEARCH }, shown: ["Peter Novák", "Mária Nováková", "Hľadať „nov“ v zápisoch →", "Nový klient"] },
    { query: "zapis nov", shown: ["Nový zápis: Peter Novák", "Nový zápis: Mária Nováková"] },
    { query: "odopnut mal", shown: ["Odopnúť: Eva Malá"] },
    { query: "0905", shown: ["Jana Šťastná", "Nový zápis: Jana Šťastná", "Pripnúť: Jana Šťastná"] },
    { query: "jana@ex", shown: ["Jana Šťastná", "Nový zápis: Jana Šťastná", "Pripnúť: Jana Šťastná"] },
    { query: "štatis", shown: ["Prehľad"] },
    { query: "zamkn", shown: ["Zamknúť", "Automatické zamknutie"] },
    { query: "syst", shown: ["Funkcia: Systémové upozornenia"] },
    { query: "zapisu", shown: ["Písanie zápisu zo sedenia"] },
    { query: "k", shown: ["Klienti", "Nový klient", "Zamknúť", "Prehľad"] },
  ])("$query", ({ query, changes, shown }) => {
    expect(labels(query, changes)).toEqual(shown.map((label) => expect.stringContaining(label)));
  });

  it("shows names as initials in discreet mode", () => {
    expect(labels("stast", { discreet: true })).toEqual(["J. Š.", "Nový zápis: J. Š.", "Pripnúť: J. Š."]);
    expect(labels("", { discreet: true }).slice(0, 2)).toEqual(["E. M.", "P. N."]);
  });

  it("offers no pinned or recent clients while locked, and no writing actions or settings while read-only", () => {
    expect(labels("", { unlocked: false })).toEqual(["Nový klient", "Zamknúť"]);
    expect(labels("", { readOnly: true }).slice(-1)).toEqual(["Zamknúť"]);
    expect(labels("zamkn", { readOnly: true })).toEqual(["Zamknúť"]);
  });

  it("keeps to nine results, cutting the pinned clients to make room", () => {
    const many = Array.from({ length: 12 }, (_, i) => client(`p${i}`, "Anna", `Pinová${i}`));
    const results = commandResults("", context({ clients: many, pinned: many.map((c) => c.id), recent: [] }));
    expect(results).toHaveLength(9);
    expect(results.slice(-2).map((entry) => entry.label)).toEqual(["Nový klient", "Zamknúť"]);
  });

  it.each([
    ["Nastavenia", "nast", 3],
    ["Automatické zamknutie", "zamk", 2],
    ["Prehľad", "hlad", 1],
    ["Prehľad", "x", 0],
  ])("scores %s for %s as %i", (label, query, score) => {
    expect(matchScore(label, query)).toBe(score);
  });
});
