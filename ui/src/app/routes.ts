// The screens of the ready practice, their titles and the rules that turn a
// requested screen into one the practice may show.
import type { NoteKind } from "../practice/vocabulary";
import { modeWords } from "./mode-words";
import type { PracticeFacts } from "./practice-facts";
import { normalizePane } from "./settings-panes";

export type ClientTab = "notes" | "appointments" | "info" | "case" | "card" | "contacts" | "tasks" | "attachments";

export type RecordsTab = "register" | "gdpr" | "retention" | "extracts" | "duties";

export type MoneyTab = "documents" | "unpaid" | "unbilled" | "fees" | "bank" | "accountant" | "prices" | "payers" | "vouchers";

export type Route =
  | { readonly name: "centerInvoices" | "overview" | "requests" }
  /** Documents of payment; with `appointmentId` the form for that session's document opens. */
  | { readonly name: "invoices"; readonly appointmentId?: string; readonly tab?: MoneyTab }
  /** The calendar, with the new-appointment form open at `start` when given. */
  | { readonly name: "calendar"; readonly start?: string; readonly clientId?: string }
  /** `create`: the list opens with the form for a new client. */
  | { readonly name: "clients"; readonly create?: boolean }
  | { readonly name: "groups" | "book" | "tasks" | "library" | "evupp" }
  /** The official records: register, GDPR requests, retention, extracts, duties and the inspection. */
  | { readonly name: "records"; readonly tab?: RecordsTab }
  | { readonly name: "client"; readonly id: string; readonly tab?: ClientTab }
  /**
   * A note by its id, or a new note of a kind; `joint`: a new session note for
   * the client and the partner; `highlight`: text a search found in it.
   */
  | {
      readonly name: "note";
      readonly clientId: string;
      readonly noteId?: string;
      readonly kind?: NoteKind;
      readonly joint?: boolean;
      readonly highlight?: string;
    }
  | { readonly name: "group"; readonly id: string }
  | { readonly name: "search"; readonly query: string }
  | { readonly name: "settings"; readonly pane: string; readonly section?: string };

export type RouteName = Route["name"];

export const START_ROUTE: Route = { name: "calendar" };

/**
 * The screens the program has so far. A screen not among them is never
 * shown: going there opens the client list, and its menu item stays hidden.
 * A screen joins by its name here and its component in RouteView.
 */
export const BUILT_SCREENS: ReadonlySet<RouteName> = new Set<RouteName>([
  "calendar",
  "clients",
  "client",
  "note",
  "overview",
  "search",
  "settings",
  "records",
  "evupp",
  "tasks",
  "library",
  "invoices",
  "groups",
  "group",
  "book",
]);

const CLIENTS: Route = { name: "clients" };

const OVERVIEW: Route = { name: "overview" };
const CALENDAR: Route = { name: "calendar" };

/** The screen actually shown for a requested one; the order of the rules matters. */
export function resolveRoute(route: Route, facts: PracticeFacts): Route {
  const { name } = route;
  if (facts.readOnly && (name === "settings" || name === "requests")) return OVERVIEW;
  if (facts.schoolModes && (name === "invoices" || name === "requests")) return OVERVIEW;
  if (!facts.schoolModes && (name === "groups" || name === "group" || name === "book")) return OVERVIEW;
  if (facts.mode !== "cpp" && name === "evupp") return OVERVIEW;
  if (name === "centerInvoices" && !facts.centre) return OVERVIEW;
  if (route.name === "settings") return { name: "settings", ...normalizePane(route.pane, route.section, facts) };
  if (name === "invoices" && !facts.feature("money.invoices")) return CALENDAR;
  if (name === "requests" && !facts.feature("calendar.requests")) return CALENDAR;
  return route;
}

/** The screen the program shows for a requested one: by the rules above, and among the screens it has. */
export function shownRoute(route: Route, facts: PracticeFacts, built: ReadonlySet<RouteName> = BUILT_SCREENS): Route {
  const resolved = resolveRoute(route, facts);
  return built.has(resolved.name) ? resolved : CLIENTS;
}

export function sameRoute(a: Route, b: Route): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

const FIXED_TITLES = {
  calendar: "Kalendár",
  invoices: "Doklady",
  centerInvoices: "Centrum › Doklady",
  overview: "Prehľad",
  requests: "Žiadosti o termín",
  groups: "Skupinové činnosti",
  group: "Skupinové činnosti",
  book: "Evidenčná kniha žiadateľov",
  tasks: "Úlohy",
  library: "Knižnica",
  evupp: "Výkony EvuPP",
  records: "Záznamy a povinnosti",
  settings: "Nastavenia",
} as const;

/** `clientName` names the client of a client or note screen, when known. */
export function routeTitle(route: Route, facts: PracticeFacts, clientName = ""): string {
  const words = modeWords(facts.mode);
  switch (route.name) {
    case "clients":
      return words.people;
    case "client":
    case "note":
      return clientName === "" ? words.people : `${words.people} › ${clientName}`;
    case "search":
      return `Hľadať v ${words.recordsLocative}`;
    default:
      return FIXED_TITLES[route.name];
  }
}

// The screens a later start opens again; a note returns to its client, a group to the list.
const REMEMBERED: ReadonlySet<string> = new Set(["calendar", "clients", "invoices", "overview", "requests", "groups", "book"]);

/** A screen kept by its name alone (a client is kept with its id). */
export function isRememberedName(name: string): name is "calendar" | "clients" | "invoices" | "overview" | "requests" | "groups" | "book" {
  return REMEMBERED.has(name);
}

/** What the preference `route` keeps for a screen, or null for one not kept. */
export function rememberedForm(route: Route): Route | null {
  if (route.name === "client") return { name: "client", id: route.id };
  if (route.name === "note") return { name: "client", id: route.clientId };
  if (route.name === "group") return { name: "groups" };
  return REMEMBERED.has(route.name) ? ({ name: route.name } as Route) : null;
}
