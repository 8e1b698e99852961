import { describe, expect, it } from "vitest";
import { mainMenu, menuItemForDigit } from "../../src/app/main-menu";
import { Navigator } from "../../src/app/navigator.svelte";
import { resolveRoute, routeTitle, type Route } from "../../src/app/routes";
import { settingsGroups } from "../../src/app/settings-panes";
import { CENTRE, factsWith, PRIVATE, SCHOOL } from "./facts";

const READ_ONLY = factsWith({ mode: "private", inspection: JSON.stringify({ by: "x" }) });
const NO_INVOICES = factsWith({ mode: "private" }, { "money.invoices": false });
const COACH = factsWith({ mode: "private", disciplines: "coach" });

describe("navigation guards", () => {
  const cases: { facts: typeof PRIVATE; facts_: string; requested: Route; shown: Route }[] = [
    { facts: SCHOOL, facts_: "school", requested: { name: "invoices" }, shown: { name: "overview" } },
    { facts: NO_INVOICES, facts_: "private without invoices", requested: { name: "invoices" }, shown: { name: "calendar" } },
    { facts: PRIVATE, facts_: "private", requested: { name: "invoices" }, shown: { name: "invoices" } },
    { facts: READ_ONLY, facts_: "read-only", requested: { name: "settings", pane: "security" }, shown: { name: "overview" } },
    { facts: READ_ONLY, facts_: "read-only", requested: { name: "requests" }, shown: { name: "overview" } },
    { facts: PRIVATE, facts_: "private", requested: { name: "groups" }, shown: { name: "overview" } },
    { facts: PRIVATE, facts_: "private", requested: { name: "group", id: "g1" }, shown: { name: "overview" } },
    { facts: SCHOOL, facts_: "school", requested: { name: "book" }, shown: { name: "book" } },
    { facts: SCHOOL, facts_: "school", requested: { name: "evupp" }, shown: { name: "overview" } },
    { facts: CENTRE, facts_: "centre", requested: { name: "evupp" }, shown: { name: "evupp" } },
    { facts: PRIVATE, facts_: "private", requested: { name: "centerInvoices" }, shown: { name: "overview" } },
    { facts: PRIVATE, facts_: "private", requested: { name: "settings", pane: "nope", section: "x" }, shown: { name: "settings", pane: "overview", section: "x" } },
    { facts: PRIVATE, facts_: "private", requested: { name: "settings", pane: "schools" }, shown: { name: "settings", pane: "overview" } },
    { facts: SCHOOL, facts_: "school", requested: { name: "settings", pane: "schools" }, shown: { name: "settings", pane: "schools" } },
    { facts: PRIVATE, facts_: "private", requested: { name: "settings", pane: "updates" }, shown: { name: "settings", pane: "about", section: "updates" } },
    { facts: PRIVATE, facts_: "private", requested: { name: "settings", pane: "protection" }, shown: { name: "settings", pane: "security" } },
    { facts: PRIVATE, facts_: "private", requested: { name: "settings", pane: "security", section: "lock" }, shown: { name: "settings", pane: "security", section: "lock" } },
  ];
  it.each(cases)("$facts_: $requested.name → $shown.name", ({ facts, requested, shown }) => {
    expect(resolveRoute(requested, facts)).toEqual(shown);
  });

  it("lets a screen holding typed data hold back the user's moves, not the program's", async () => {
    const nav = new Navigator({ facts: () => PRIVATE, moved: () => {} });
    nav.go({ name: "clients" });
    nav.go({ name: "client", id: "c1" });
    let answer = false;
    const asked: string[] = [];
    const release = nav.holdLeave(async () => {
      asked.push(nav.route.name);
      return answer;
    });
    const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

    nav.go({ name: "overview" });
    nav.back();
    await settle();
    expect(asked).toEqual(["client", "client"]);
    expect(nav.route).toEqual({ name: "client", id: "c1" });
    expect(nav.history).toEqual([{ name: "calendar" }, { name: "clients" }]);

    nav.go({ name: "client", id: "c1" }); // where it already is: nothing to ask
    nav.show({ name: "clients" }); // a lock or an unlock moves regardless
    expect(asked).toHaveLength(2);
    expect(nav.route).toEqual({ name: "clients" });

    answer = true;
    nav.go({ name: "overview" });
    await settle();
    expect(nav.route).toEqual({ name: "overview" });
    release();
  });

  it("keeps the last fifty screens and does nothing going back from the first", () => {
    const moves: Route[] = [];
    const nav = new Navigator({ facts: () => PRIVATE, moved: (route) => moves.push(route), built: new Set(["calendar", "search"]) });
    nav.back();
    expect(nav.route).toEqual({ name: "calendar" });
    for (let i = 0; i < 51; i += 1) nav.go({ name: "search", query: String(i) });
    expect(nav.history).toHaveLength(50);
    expect(nav.history[0]).toEqual({ name: "search", query: "0" });
    nav.back();
    expect(nav.route).toEqual({ name: "search", query: "49" });
    expect(moves).toHaveLength(52);

    nav.go({ name: "search", query: "49" });
    expect(nav.history).toHaveLength(49);
  });

  it("opens the client list in place of a screen the program does not have yet, and the screen once it has it", () => {
    const without = new Navigator({ facts: () => PRIVATE, moved: () => undefined, built: new Set(["clients", "overview"]) });
    without.go({ name: "calendar" });
    without.go({ name: "invoices" });
    expect([without.route, without.history]).toEqual([{ name: "clients" }, [{ name: "calendar" }]]);
    const withCalendar = new Navigator({ facts: () => PRIVATE, moved: () => undefined, built: new Set(["clients", "calendar"]) });
    withCalendar.go({ name: "clients" });
    withCalendar.go({ name: "calendar" });
    expect([withCalendar.route, withCalendar.history]).toEqual([{ name: "calendar" }, [{ name: "calendar" }, { name: "clients" }]]);
  });

  it("goes to a given screen when there is nothing to go back to", () => {
    const nav = new Navigator({ facts: () => PRIVATE, moved: () => undefined, built: new Set(["overview", "tasks", "calendar"]) });
    nav.backOr({ name: "overview" });
    expect([nav.route, nav.history]).toEqual([{ name: "overview" }, []]);
    nav.go({ name: "tasks" });
    nav.backOr({ name: "calendar" });
    expect(nav.route).toEqual({ name: "overview" });
  });

  it("titles screens with the mode's words", () => {
    expect(routeTitle({ name: "clients" }, SCHOOL)).toBe("Žiaci");
    expect(routeTitle({ name: "client", id: "1" }, CENTRE, "Jana Nová")).toBe("Deti › Jana Nová");
    expect(routeTitle({ name: "search", query: "x" }, PRIVATE)).toBe("Hľadať v zápisoch");
    expect(routeTitle({ name: "search", query: "x" }, SCHOOL)).toBe("Hľadať v záznamoch");
  });
});

describe("main menu", () => {
  const labels = (facts: typeof PRIVATE) => mainMenu(facts).map((group) => [group.label, group.items.map((item) => item.label)]);

  it.each([
    { mode: "private", facts: PRIVATE, menu: [["Práca s klientmi", ["Kalendár", "Klienti", "Úlohy"]], ["Doklady a dokumenty", ["Doklady", "Knižnica", "Prehľad"]]] },
    {
      mode: "private online",
      facts: factsWith({ mode: "private", online_token: "t" }),
      menu: [["Práca s klientmi", ["Kalendár", "Klienti", "Žiadosti", "Úlohy"]], ["Doklady a dokumenty", ["Doklady", "Knižnica", "Prehľad"]]],
    },
    {
      mode: "private in a centre",
      facts: factsWith({ mode: "private", center_id: 7 }),
      menu: [["Práca s klientmi", ["Kalendár", "Klienti", "Žiadosti", "Úlohy"]], ["Doklady a dokumenty", ["Doklady", "Doklady centra", "Knižnica", "Prehľad"]]],
    },
    { mode: "school", facts: SCHOOL, menu: [["Práca so žiakmi", ["Kalendár", "Žiaci", "Skupiny", "Úlohy"]], ["Dokumenty", ["Evidenčná kniha", "Knižnica", "Prehľad"]]] },
    { mode: "centre", facts: CENTRE, menu: [["Práca s deťmi", ["Kalendár", "Deti", "Skupiny", "Úlohy"]], ["Výkazy a dokumenty", ["Evidenčná kniha", "Výkony EvuPP", "Knižnica", "Prehľad"]]] },
    { mode: "read-only", facts: READ_ONLY, menu: [["Práca s klientmi", ["Kalendár", "Klienti"]], ["Doklady a dokumenty", ["Doklady", "Knižnica", "Prehľad"]]] },
  ])("$mode", ({ facts, menu }) => {
    expect(labels(facts)).toEqual(menu);
  });

  it("gives Alt+1 … Alt+9 to the items in order and Alt+0 to Settings", () => {
    const menu = mainMenu(PRIVATE);
    expect(menuItemForDigit(menu, 1)?.label).toBe("Kalendár");
    expect(menuItemForDigit(menu, 4)?.label).toBe("Doklady");
    expect(menuItemForDigit(menu, 0)?.route).toEqual({ name: "settings", pane: "overview" });
    expect(menuItemForDigit(menu, 9)).toBeNull();
  });
});

describe("settings panes", () => {
  const paneLabels = (facts: typeof PRIVATE) => settingsGroups(facts).map((group) => [group.label, group.panes.map((pane) => pane.label)]);

  it("groups the panes of a private practice", () => {
    expect(paneLabels(PRIVATE)).toEqual([
      ["", ["Stav praxe"]],
      ["Moja prax", ["Moje údaje", "Moje povinnosti"]],
      ["Práca s klientmi", ["Kalendár", "Nový termín", "Zápisy a karta"]],
      ["Doklady a dokumenty", ["Peniaze", "Dokumenty a vzory"]],
      ["Komunikácia", ["Správy a pripomienky", "Online služby", "Moja stránka"]],
      ["Bezpečnosť a zálohy", ["Heslo a ochrana", "Zálohy", "Presun a ukončenie"]],
      ["Program", ["Funkcie", "Vzhľad", "O programe"]],
    ]);
  });

  it("names the panes of a school and shows its own ones", () => {
    const school = factsWith({ mode: "school" }, { "comm.center": true });
    expect(paneLabels(school)).toEqual([
      ["", ["Stav kartotéky"]],
      ["Moje pracovisko", ["Moje údaje", "Školy", "Moje povinnosti"]],
      ["Práca so žiakmi", ["Kalendár", "Nový termín a žiak", "Záznamy a karta"]],
      ["Dokumenty", ["Dokumenty a vzory"]],
      ["Komunikácia", ["Online služby", "Podporný tím"]],
      ["Bezpečnosť a zálohy", ["Heslo a ochrana", "Zálohy", "Presun a odovzdanie"]],
      ["Program", ["Funkcie", "Vzhľad", "O programe"]],
    ]);
  });

  it("shows sections by mode, profession and feature, with this desktop's facility names", () => {
    const sections = (facts: typeof PRIVATE, pane: string) =>
      settingsGroups(facts).flatMap((group) => group.panes).find((candidate) => candidate.id === pane)?.sections.map((section) => section.label);
    expect(sections(PRIVATE, "security")).toEqual([
      "Zmeniť heslo k záznamom",
      "Obnovovací kľúč",
      "Šifrovanie disku (LUKS)",
      "Automatické zamknutie",
      "Dôveryhodné osoby (2 z 3)",
      "Prísny režim",
      "Stratil sa mi notebook",
      "Staré záznamy",
    ]);
    expect(sections(COACH, "duties")).toEqual(["Poistenie zodpovednosti", "Vzdelávanie a supervízia", "Upozornenia na povinnosti"]);
    expect(sections(factsWith({ mode: "cpp" }, { "calendar.reserved": true }), "calendar")).toContain("Časy pre nové deti");
    expect(sections(factsWith({ mode: "private" }, { "money.payers": true }), "money")).toContain("Platitelia iní ako klient");
  });
});
