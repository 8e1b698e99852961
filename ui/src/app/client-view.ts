// How clients are named and found on the screens: the full name with its
// titles, and a search by the beginnings of name words, without regard to
// case or accents.
import type { ClientRow } from "../practice/clients/client-row";
import { counted } from "../core/plural";
import { ageOn } from "../practice/clients/client-input";
import { displayPhone } from "../practice/clients/contact";
import { folded } from "../core/diacritics";

export function clientName(client: Pick<ClientRow, "title_before" | "first_name" | "last_name" | "title_after">): string {
  const main = [client.title_before, client.first_name, client.last_name].filter((part) => part !== "").join(" ");
  return client.title_after === "" ? main : `${main}, ${client.title_after}`;
}

/** Discreet mode's form of a name: "J. N." ("?" when both names are empty). */
export function initials(client: Pick<ClientRow, "first_name" | "last_name">): string {
  const letters = [client.first_name, client.last_name].map((name) => name.trim().charAt(0).toUpperCase()).filter((letter) => letter !== "");
  return letters.length === 0 ? "?" : letters.map((letter) => `${letter}.`).join(" ");
}

/** The name a list shows: in discreet mode only the initials. */
export function listedName(client: Pick<ClientRow, "title_before" | "first_name" | "last_name" | "title_after">, discreet: boolean): string {
  return discreet ? initials(client) : clientName(client);
}


/** Whether every word of the query starts a word of the client's name. */
export function matchesName(client: Pick<ClientRow, "first_name" | "last_name">, query: string): boolean {
  const words = folded(`${client.first_name} ${client.last_name}`).split(/[\s-]+/);
  return folded(query)
    .split(/\s+/)
    .filter((word) => word !== "")
    .every((word) => words.some((name) => name.startsWith(word)));
}

/** The client first in the list of recently opened ones, at most five. */
export function withRecent(recent: readonly string[], clientId: string): string[] {
  return [clientId, ...recent.filter((id) => id !== clientId)].slice(0, 5);
}

/** Pins a client or takes the pin away; at most eight stay pinned. */
export function togglePinned(pinned: readonly string[], clientId: string): string[] {
  return pinned.includes(clientId) ? pinned.filter((id) => id !== clientId) : [...pinned, clientId].slice(-8);
}

/** The client's contact as it is pasted elsewhere: the name, then phone, e-mail and address, each on a line. */
export function contactText(client: Pick<ClientRow, "title_before" | "first_name" | "last_name" | "title_after" | "phone" | "email" | "address">): string {
  return [clientName(client), displayPhone(client.phone), client.email ?? "", client.address].filter((line) => line !== "").join("\n");
}

/** Whether the client has any contact besides the name. */
export function hasContact(client: Pick<ClientRow, "phone" | "email" | "address">): boolean {
  return client.phone !== null || (client.email ?? "") !== "" || client.address !== "";
}

/** The age in years as people say it: "1 rok", "3 roky", "16 rokov". */
export function ageText(age: number): string {
  return age < 1 ? "menej ako 1 rok" : counted(age, ["rok", "roky", "rokov"]);
}

/**
 * How a client under 18 is marked: the age, "maloletý/á" and who acts for
 * the client ("16 rokov · maloletý/á · zástupca: Jana Nová"); null for an
 * adult or a client without a birth date.
 */
export function minorLine(client: Pick<ClientRow, "birth_date" | "guardian_name">, today: string, discreet = false): string | null {
  if (client.birth_date === null) return null;
  const age = ageOn(client.birth_date, today);
  if (age >= 18) return null;
  const minor = `${ageText(age)} · maloletý/á`;
  // Discreet mode names nobody, the guardian included.
  if (discreet) return minor;
  return `${minor} · ${client.guardian_name === "" ? "bez zákonného zástupcu" : `zástupca: ${client.guardian_name}`}`;
}
