// The left menu of the ready practice, in two groups. Its order gives the
// first nine items Alt+1 … Alt+9; Alt+0 is always Settings.
import { byMode, modeWords } from "./mode-words";
import type { PracticeFacts } from "./practice-facts";
import { BUILT_SCREENS, type Route, type RouteName } from "./routes";

export interface MenuItem {
  readonly label: string;
  readonly route: Route;
  /** Further screens that belong to this item (a client's card belongs to the client list). */
  readonly covers: readonly RouteName[];
}

export interface MenuGroup {
  readonly label: string;
  readonly items: readonly MenuItem[];
}

const item = (label: string, route: Route, covers: readonly RouteName[] = []): MenuItem => ({ label, route, covers });

export const SETTINGS_ITEM: MenuItem = item("Nastavenia", { name: "settings", pane: "overview" });

/** The notes search, kept beside Settings so that the numbered items stay as they are. */
export function searchItem(facts: PracticeFacts): MenuItem | null {
  if (!facts.feature("card.search")) return null;
  return item(`Hľadať v ${modeWords(facts.mode).recordsLocative}`, { name: "search", query: "" });
}

export function mainMenu(facts: PracticeFacts): MenuGroup[] {
  const writable = !facts.readOnly;
  const work: MenuItem[] = [item("Kalendár", { name: "calendar" })];
  work.push(item(modeWords(facts.mode).people, { name: "clients" }, ["client", "note"]));
  if (facts.mode === "private" && writable && facts.feature("calendar.requests") && (facts.online || facts.centre)) {
    work.push(item("Žiadosti", { name: "requests" }));
  }
  if (facts.schoolModes) work.push(item("Skupiny", { name: "groups" }, ["group"]));
  const taskFeatures = ["tasks.tasks", "tasks.quick", "tasks.load", "personal.journal"] as const;
  if (writable && taskFeatures.some((id) => facts.feature(id))) work.push(item("Úlohy", { name: "tasks" }));

  const papers: MenuItem[] = [];
  if (facts.schoolModes) papers.push(item("Evidenčná kniha", { name: "book" }));
  const register = facts.mode === "cpp" && facts.feature("cpp.evupp");
  if (register) papers.push(item("Výkony EvuPP", { name: "evupp" }));
  const invoices = facts.mode === "private" && facts.feature("money.invoices");
  if (invoices) papers.push(item("Doklady", { name: "invoices" }));
  if (facts.centre && facts.mode === "private" && writable) papers.push(item("Doklady centra", { name: "centerInvoices" }));
  if (facts.feature("files.library") || facts.feature("documents.templates")) papers.push(item("Knižnica", { name: "library" }));
  // The official records open from the overview.
  papers.push(item("Prehľad", { name: "overview" }, ["records"]));

  const papersLabel = invoices ? "Doklady a dokumenty" : register ? "Výkazy a dokumenty" : "Dokumenty";
  return [
    { label: byMode(facts.mode, ["Práca s klientmi", "Práca so žiakmi", "Práca s deťmi"]), items: work },
    { label: papersLabel, items: papers },
  ].filter((group) => group.items.length > 0);
}

/** The menu as shown: items of screens the program does not have yet stay hidden, and so do groups left empty. */
export function shownMenu(menu: readonly MenuGroup[], built: ReadonlySet<RouteName> = BUILT_SCREENS): MenuGroup[] {
  return menu
    .map((group) => ({ ...group, items: group.items.filter((entry) => built.has(entry.route.name)) }))
    .filter((group) => group.items.length > 0);
}

/** The item Alt+digit opens: 1 … 9 the menu in order, 0 Settings. */
export function menuItemForDigit(menu: readonly MenuGroup[], digit: number): MenuItem | null {
  if (digit === 0) return SETTINGS_ITEM;
  return menu.flatMap((group) => group.items)[digit - 1] ?? null;
}

export function isCurrentItem(menuItem: MenuItem, route: Route): boolean {
  return menuItem.route.name === route.name || menuItem.covers.includes(route.name);
}
