// Where a session takes place, for calendar files and messages: online, a
// workplace with its access and map, or the place typed in.
import type { AppointmentRow } from "./rows";
import type { Workplace } from "./work-settings";

const ACCESS_LABELS = {
  sk: { yes: "bezbariérový prístup", partly: "čiastočne bezbariérový prístup", no: "bez bezbariérového prístupu" },
  en: { yes: "step-free access", partly: "partly step-free access", no: "no step-free access" },
} as const;

const LINE_LABELS = {
  sk: { online: "Pripojenie online: ", map: "Mapa: " },
  en: { online: "Join online: ", map: "Map: " },
} as const;

// A public map search for workplaces that have no map link of their own.
const MAP_SEARCH = "https://www.openstreetmap.org/search?query=";

type Placed = Pick<AppointmentRow, "kind" | "online_url" | "workplace_id" | "place">;

const isOnline = (appointment: Placed) => appointment.kind === "online" || appointment.online_url !== "";

/** The LOCATION of a calendar event. */
export function eventLocation(appointment: Placed, workplaces: readonly Workplace[]): string {
  if (appointment.kind === "online") return "online";
  if (appointment.online_url !== "") return appointment.online_url;
  const workplace = workplaces.find((place) => place.id === appointment.workplace_id);
  if (workplace !== undefined) return workplace.address || workplace.name;
  return appointment.place;
}

/** The lines of a message that say where to come. */
export function locationLines(appointment: Placed, workplaces: readonly Workplace[], language: "sk" | "en" = "sk"): string[] {
  const labels = LINE_LABELS[language];
  if (isOnline(appointment)) return appointment.online_url === "" ? ["online"] : ["online", labels.online + appointment.online_url];
  const workplace = workplaces.find((place) => place.id === appointment.workplace_id);
  if (workplace === undefined) return appointment.place === "" ? [] : [appointment.place];
  const where = workplace.address || workplace.name;
  const access = [workplace.access === "" ? "" : ACCESS_LABELS[language][workplace.access], workplace.note].filter((part) => part !== "").join(" – ");
  const map = workplace.map !== "" ? workplace.map : workplace.address !== "" ? MAP_SEARCH + encodeURIComponent(workplace.address) : "";
  return [where, ...(access === "" ? [] : [access]), ...(map === "" ? [] : [labels.map + map])];
}
