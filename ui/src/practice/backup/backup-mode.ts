// How the practice keeps its backups: through the online service (A) or
// only its own (B). Choosing B means confirming a fixed text about the
// risks; its version and SHA-256 are kept, so the confirmation can be shown
// word for word later.
import { FieldError } from "../errors";
import type { Practice } from "../practice";
import { readMode, writeMode, type BackupModeChoice } from "./backup-records";

export const OWN_BACKUPS_TEXT_VERSION = 1;

export const OWN_BACKUPS_TEXT = [
  "Zvolil/a som, že údaje a zálohy budú len v mojom počítači a za zálohy zodpovedám sám/sama.",
  "Beriem na vedomie, že:",
  "– pri strate, krádeži alebo poruche počítača prídem o údaje, ktoré nie sú v kópii zálohy mimo neho;",
  "– ak stratím heslo aj obnovovací kľúč (12 slov), údaje nikto neobnoví – ani Talvoris;",
  "– USB disk alebo NAS sa môže pokaziť alebo stratiť; USB nosený spolu s notebookom sa stratí spolu s ním;",
  "– kópie zálohy si ukladám a overujem sám/sama.",
].join("\n");

export const backupModeTexts = {
  confirmFirst: "Potvrďte text o rizikách a zodpovednosti.",
  names: { A: "profesionálna záloha", B: "vlastná", none: "nezvolený" },
  needsService: "Profesionálna záloha potrebuje online službu Talvoris – tá v tomto programe zatiaľ nie je. Dovtedy sa zálohuje len do tohto počítača a na USB disk či NAS.",
  reminder:
    "Zálohy máte len u seba. Pripomíname: pri strate počítača pomôže len kópia mimo neho. Profesionálnu zálohu zapnete v Nastaveniach › Zálohy.",
  confirmationTitle: "Potvrdenie o spôsobe zálohovania",
  descriptionA: "Profesionálna záloha: synchronizácia a zálohy v úložisku Talvoris.",
  textVersion: (version: number, hash: string) => `Verzia textu ${version}, odtlačok SHA-256: ${hash}`,
  chosenAt: (when: string) => `Zvolené: ${when}`,
  loggedA: "profesionálna (synchronizácia a úložisko Talvoris)",
  loggedB: (version: number, hash: string) => `vlastná · text o rizikách v${version} · ${hash.slice(0, 16)}`,
};

export function modeName(mode: BackupModeChoice): string {
  return mode === null ? backupModeTexts.names.none : backupModeTexts.names[mode];
}

/** Lower-case hex SHA-256 of the version, a line feed and the text. */
export async function ownBackupsTextHash(version: number = OWN_BACKUPS_TEXT_VERSION, text: string = OWN_BACKUPS_TEXT): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", new TextEncoder().encode(`${version}\n${text}`)));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

export async function chooseMode(practice: Practice, mode: "A" | "B", confirmed: boolean): Promise<void> {
  practice.requireEditable();
  if (mode === "B" && !confirmed) throw new FieldError("confirmed", backupModeTexts.confirmFirst);
  const now = practice.clock.now().toISOString();
  const current = await readMode(practice.db);
  const hash = mode === "B" ? await ownBackupsTextHash() : "";
  await writeMode(practice.db, {
    ...current,
    mode,
    chosen_at: now,
    text_version: mode === "B" ? OWN_BACKUPS_TEXT_VERSION : 0,
    text_hash: hash,
    last_reminded: now,
    reminders_off: mode === "B" ? current.reminders_off : false,
  });
  await practice.log("backup.mode", null, mode === "A" ? backupModeTexts.loggedA : backupModeTexts.loggedB(OWN_BACKUPS_TEXT_VERSION, hash));
}

const REMINDER_DAYS = 90;

/**
 * With own backups, once every 90 days since the last reminder (or the
 * choice): the reminder's text, and the reminder is recorded. Null otherwise.
 */
export async function ownBackupsReminder(practice: Practice): Promise<string | null> {
  const mode = await readMode(practice.db);
  if (mode.mode !== "B" || mode.reminders_off) return null;
  const since = Date.parse(mode.last_reminded === "" ? mode.chosen_at : mode.last_reminded);
  const now = practice.clock.now();
  if (Number.isNaN(since) || now.getTime() - since < REMINDER_DAYS * 86_400_000) return null;
  await writeMode(practice.db, { ...mode, last_reminded: now.toISOString() });
  return backupModeTexts.reminder;
}
