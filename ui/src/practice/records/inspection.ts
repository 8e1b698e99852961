// The read-only mode for an inspection: who inspects, on what basis and
// which clients; ended only with the records password. The write guard of
// the practice's connection keeps everything else from changing meanwhile.
import { counted } from "../../core/plural";
import { transaction, unguardedTransaction } from "../connection";
import { FieldError } from "../errors";
import { storeSettings } from "../settings/store";
import type { Vocabulary } from "../vocabulary";
import type { RecordsScope } from "./records-scope";

export const inspectionTexts = {
  running: "Režim pre kontrolu už je zapnutý.",
  who: "Uveďte, kto nahliada.",
  basis: "Uveďte, na akom základe (napr. písomná žiadosť z …).",
  pickClient: (neuter: boolean, accusative: string) => `Vyberte aspoň ${neuter ? "jedno" : "jedného"} ${accusative}.`,
  password: "Zadajte heslo k záznamom.",
  notRunning: "Režim pre kontrolu nie je zapnutý.",
  scope: (count: number | null) => (count === null ? "všetci klienti" : counted(count, ["klient", "klienti", "klientov"])),
};

/** Who may inspect, as the user picks it; `by` is the choice, and ": " + a name when given. */
export function inspectorChoices(school: boolean, noun: string): string[] {
  return school
    ? [
        "zákonný zástupca",
        `plnoletý ${noun}`,
        "orgán činný v trestnom konaní alebo súd (po zbavení mlčanlivosti ministerstvom)",
        "Úrad na ochranu osobných údajov",
        "kontrolný orgán (kontrola)",
        "iná oprávnená osoba",
      ]
    : [
        `${noun} alebo zákonný zástupca`,
        "poskytovateľ zdravotnej starostlivosti (dohoda o koordinácii)",
        "orgán činný v trestnom konaní alebo súd",
        "znalec",
        "orgán dohľadu (kontrola)",
        "splnomocnená osoba",
      ];
}

/** The question before the mode starts, and what it means. */
export function inspectionQuestion(selected: number | null, pluralGenitive: string): { text: string; hint: string } {
  const scope = selected === null ? `všetkých ${pluralGenitive}` : `${selected} vybraných ${pluralGenitive}`;
  return {
    text: `Zapnúť režim pre kontrolu (${scope})?`,
    hint: "Program bude len na čítanie – nič sa nedá zmeniť ani zmazať. Nastavenia a žiadosti sa skryjú. Ukončíte ho len heslom k záznamom.",
  };
}

export interface InspectionInput {
  readonly by: string;
  readonly basis: string;
  /** null: every client. */
  readonly clientIds: readonly string[] | null;
}

/** Checks the password without touching the unlocked keys. */
export type PasswordCheck = (password: string) => Promise<void>;

/** The input as it is stored, or the field error that names what is missing. */
export function checkInspection(input: InspectionInput, words: Vocabulary): InspectionInput {
  const by = input.by.trim();
  const basis = input.basis.trim();
  if (by === "") throw new FieldError("by", inspectionTexts.who);
  if (basis === "") throw new FieldError("basis", inspectionTexts.basis);
  const clientIds = input.clientIds === null ? null : [...new Set(input.clientIds)];
  if (clientIds !== null && clientIds.length === 0) throw new FieldError("clientIds", inspectionTexts.pickClient(words.neuter, words.one.acc));
  return { by, basis, clientIds };
}

export async function startInspection(scope: RecordsScope, input: InspectionInput): Promise<void> {
  if (scope.inspection !== null) throw new FieldError("inspection", inspectionTexts.running);
  const { by, basis, clientIds: ids } = checkInspection(input, scope.words);
  await transaction(scope.db, async (tx) => {
    for (const id of ids ?? []) await scope.clients.requireClient(tx, id);
    const record = { since: scope.stamp(), by, basis, clientIds: ids };
    await storeSettings(tx, { inspection: JSON.stringify(record) });
    const who = `kto: ${by} · základ: ${basis}`;
    await scope.log("inspection.start", null, `${who} · rozsah: ${inspectionTexts.scope(ids === null ? null : ids.length)}, len čítanie`, tx);
    for (const id of ids ?? []) await scope.log("inspection.client", id, who, tx);
  });
  await scope.reload();
}

export async function endInspection(scope: RecordsScope, checkPassword: PasswordCheck, password: string): Promise<void> {
  const running = scope.inspection;
  if (running === null) throw new FieldError("inspection", inspectionTexts.notRunning);
  if (password === "") throw new FieldError("password", inspectionTexts.password);
  await checkPassword(password);
  // The one change an inspection allows: its own end.
  await unguardedTransaction(scope.db, async (tx) => {
    await storeSettings(tx, { inspection: "" });
    await scope.log("inspection.end", null, `od ${running.since}`, tx);
  });
  await scope.reload();
}
