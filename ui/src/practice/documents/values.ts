// The values placeholders are filled with: the practitioner from the
// settings, the client from the card, today's date, and what the user types
// when issuing (recipient, reason, text, examination parts).
import type { Clients } from "../clients/clients";
import type { ClientRow } from "../clients/client-row";
import { displayName } from "../clients/guardian-input";
import { slovakDate } from "../records/record-dates";
import type { PracticeScope } from "../scope";
import type { Settings } from "../settings/defaults";
import { practiceLines } from "../exports/pdf/practice-lines";
import type { Letterhead } from "./document-html";

export interface DocumentsScope extends PracticeScope {
  readonly clients: Clients;
}

const dateOf = (date: string | null) => (date === null || date === "" ? "" : slovakDate(date));

export function practiceValues(settings: Readonly<Settings>, today: string): Record<string, string> {
  return {
    dnes: slovakDate(today),
    "prax.meno": displayName(settings),
    "prax.odbornost": settings.profession,
    "prax.reg_cislo": settings.licence_no,
    "prax.adresa": settings.address,
    "prax.ico": settings.ico,
    "prax.email": settings.online_email !== "" ? settings.online_email : settings.sender_email,
  };
}

export async function clientValues(scope: DocumentsScope, client: ClientRow): Promise<Record<string, string>> {
  const [school] = client.school_id === null ? [] : await scope.db.all<{ name: string }>("SELECT name FROM schools WHERE id = ?", [client.school_id]);
  const [guardian] = await scope.clients.guardians(client.id);
  return {
    "klient.meno": client.first_name,
    "klient.priezvisko": client.last_name,
    "klient.cele_meno": displayName(client),
    "klient.datum_narodenia": dateOf(client.birth_date),
    "klient.adresa": client.address,
    "klient.trieda": client.class_name,
    "klient.skola": school?.name ?? "",
    "zastupca.meno": guardian !== undefined ? displayName(guardian) : client.guardian_name,
  };
}

export function letterhead(settings: Readonly<Settings>, assets: Readonly<Record<string, string>>): Letterhead {
  return {
    lines: practiceLines(settings),
    logo: assets["logo"] ?? null,
    stamp: assets["stamp"] ?? null,
    signature: assets["signature"] ?? null,
    signer: displayName(settings),
  };
}
