// Notes search from the page's side: the query built from the filters, the
// grouping and wording of what is found, and a search in the real core of
// notes the data layer wrote, with only the clients that may be searched.
import { describe, expect, it } from "vitest";
import { coreNotesSearch } from "../../../src/practice/core-ports";
import { noteTexts } from "../../../src/practice/notes/note-rows";
import { Practice } from "../../../src/practice/practice";
import {
  activeFilterCount,
  filtersLabel,
  foundRange,
  groupByClient,
  hitCount,
  hitLabel,
  NO_FILTERS,
  searchQuery,
  summaryLine,
  worthSearching,
  type SearchHit,
  type SearchResult,
} from "../../../src/practice/search/notes-search";
import { searchableClients } from "../../../src/practice/search/searchable-clients";
import { vocabularyOf } from "../../../src/practice/vocabulary";
import { hostMissing } from "../../host";
import { practiceHosts, SettableClock } from "../practice-host";

const PRIVATE = vocabularyOf("private", false);
const CENTRE = vocabularyOf("cpp", false);

function hit(client: string, source: SearchHit["source"] = "note", version = 0): SearchHit {
  return { id: `N-${client}`, client_id: client, kind: "note", date: "2026-03-01", source, version, count: 1, parts: [], found: "" };
}

function result(clients: readonly string[], total = clients.length, truncated = false): SearchResult {
  return { hits: clients.map((client) => hit(client)), total, truncated, indexed: 50 };
}

describe("notes search on the page", () => {
  it.each([
    [result(["A"]), PRIVATE, "Nájdené: 1 záznam u 1 klienta · 12 ms"],
    [result(["A", "A"]), PRIVATE, "Nájdené: 2 záznamy u 1 klienta · 12 ms"],
    [result(["A", "B", "A", "C"]), PRIVATE, "Nájdené: 4 záznamy u 3 klientov · 12 ms"],
    [result(["A", "B", "C", "D", "E"]), PRIVATE, "Nájdené: 5 záznamov u 5 klientov · 12 ms"],
    [result(["A", "B"], 301, true), PRIVATE, "Nájdené: 301 záznamov u 2 klientov (ukazujem prvých 2) · 12 ms"],
    [result(["A"]), CENTRE, "Nájdené: 1 záznam u 1 dieťaťa · 12 ms"],
    [result(["A", "B"]), CENTRE, "Nájdené: 2 záznamy u 2 detí · 12 ms"],
    [result([], 0), PRIVATE, "Nič sa nenašlo."],
  ])("sums up %j", (found, words, line) => {
    expect(summaryLine(found, words, 12.4)).toBe(line);
  });

  it.each([
    [1, "1 záznam"],
    [3, "3 záznamy"],
    [12, "12 záznamov"],
  ])("counts %i hits of a client", (count, text) => {
    expect(hitCount(count)).toBe(text);
  });

  it("groups hits by client in the order each first appears", () => {
    const hits = [hit("B"), hit("A"), hit("B", "version", 2), hit("C"), hit("A", "client")];
    expect(groupByClient(hits).map((group) => [group.clientId, group.hits.length])).toEqual([
      ["B", 2],
      ["A", 2],
      ["C", 1],
    ]);
  });

  it("labels hits by what they are", () => {
    expect([hit("A"), hit("A", "version", 3), hit("A", "attachment"), hit("A", "client")].map((h) => hitLabel(h, PRIVATE))).toEqual([
      "zápis",
      "staršia verzia 3",
      "príloha",
      "údaje klienta",
    ]);
    expect(hitLabel({ ...hit("A"), kind: "anamnesis" }, CENTRE)).toBe("prijatie");
  });

  it("builds the core's query, always with the allowed clients, and counts the filters", () => {
    expect(searchQuery("  pánik ", NO_FILTERS, ["C1", "C2"])).toEqual({
      text: "pánik",
      kinds: [],
      clients: ["C1", "C2"],
      sources: ["note", "version", "attachment", "client"],
    });
    expect(searchQuery("x", NO_FILTERS, []).clients).toEqual([]);
    expect(filtersLabel(NO_FILTERS)).toBe("Filtre");

    const narrowed = {
      kind: "plan" as const,
      from: "2026-01-01",
      to: "",
      status: "active" as const,
      sources: { note: true, version: false, attachment: false, client: true },
    };
    expect(searchQuery("strach", narrowed, ["C1"])).toEqual({
      text: "strach",
      kinds: ["plan"],
      from: "2026-01-01",
      clients: ["C1"],
      sources: ["note", "client"],
    });
    expect(activeFilterCount(narrowed)).toBe(4);
    expect(filtersLabel(narrowed)).toBe("Filtre (4)");
  });

  it.each([
    ["", false],
    [" a ", false],
    ["pa", true],
    ["  ab  ", true],
  ])("searches %j: %s", (text, worth) => {
    expect(worthSearching(text)).toBe(worth);
  });

  it.each([
    ["Opakovaný Pánik v obchode", "Pánik", [10, 15]],
    ["Opakovaný pánik v obchode", "Pánik", [10, 15]],
    ["nič také", "Pánik", null],
    ["Pánik", "", null],
  ])("finds %j in the opened note", (text, found, range) => {
    expect(foundRange(text, found)).toEqual(range);
  });
});

describe.skipIf(hostMissing)("notes search in the core", () => {
  const start = practiceHosts();

  it("finds notes and versions of the allowed clients, never of a restricted one", async () => {
    const { db, vault, host } = await start();
    const clock = new SettableClock(new Date(2026, 2, 10, 9, 0));
    const practice = await Practice.open(db, vault, clock);
    const jana = await practice.clients.create({ first_name: "Jana", last_name: "Nová" });
    const eva = await practice.clients.create({ first_name: "Eva", last_name: "Stará" });
    const input = { kind: "note" as const, date: "2026-03-10", finished: false };
    const note = await practice.notes.save({ ...input, client_id: jana.id, text: "Pánik v obchode. PANIKA v noci." });
    // Written on again a day later: the earlier wording becomes version 1.
    clock.advanceMinutes(24 * 60);
    await practice.notes.save({ ...input, client_id: jana.id, id: note, text: "Bez obáv." });
    await practice.notes.save({ ...input, client_id: eva.id, text: "Záchvat paniky." });
    await db.run("INSERT INTO client_privacy (client_id, restricted_since) VALUES (?, '2026-03-01')", [eva.id]);

    const search = coreNotesSearch((name, args) => host.invoke(name, args));
    const everyone = await practice.clients.list("all");
    const allowed = await searchableClients(db, everyone, "all");
    expect(allowed).toEqual([jana.id]);

    const found = await search(searchQuery("panik", NO_FILTERS, allowed));
    expect(found.total).toBe(1);
    const version = found.hits[0]!;
    expect([version.source, version.id, version.client_id, version.version, version.count]).toEqual(["version", note, jana.id, 1, 2]);
    expect(version.parts.filter((part) => part.mark).map((part) => part.text)).toEqual(["Pánik", "PANIK"]);
    expect(version.parts.map((part) => part.text).join("")).toBe(`Pánik v obchode. PANIKA v noci.\n\nDôvod opravy: ${noteTexts.continued}`);

    const current = await search(searchQuery("obav", NO_FILTERS, allowed));
    expect(current.hits.map((h) => [h.source, h.id, h.found])).toEqual([["note", note, "obáv"]]);

    expect((await search(searchQuery("panik", NO_FILTERS, []))).total).toBe(0);
    expect(await searchableClients(db, everyone, "closed")).toEqual([]);
  });
});
