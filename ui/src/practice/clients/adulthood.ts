// Coming of age: once a client with guardians is 18, the practice records
// whether the guardians go on acting and whether consents are asked anew.
import { transaction } from "../connection";
import { FieldError } from "../errors";
import type { PracticeScope } from "../scope";
import { capitalised } from "../vocabulary";
import { ageOn, birthdayIn } from "./client-input";
import { byName, CLIENT_COLUMNS, type ClientRow } from "./client-row";
import type { Clients } from "./clients";

export interface AdulthoodDecision {
  readonly guardians: "end" | "keep";
  readonly reason?: string;
  readonly consents: "ask" | "keep";
}

export const adulthoodTexts = {
  notYet: (noun: string) => `${capitalised(noun)} ešte nemá 18 rokov.`,
  keepReason: "Uveďte, prečo zástupca koná ďalej (napr. opatrovník ustanovený súdom).",
  ended: "zástupcovia už nekonajú, komunikácia s klientom",
  kept: (reason: string) => `zástupca koná ďalej: ${reason}`,
  consents: (ask: boolean) => ` · súhlasy ${ask ? "vyžiadať znova" : "ponechané"}`,
};

const ADULT_AGE = 18;

const DUE = `SELECT ${CLIENT_COLUMNS} FROM clients
  WHERE status = 'active' AND birth_date IS NOT NULL AND adult_decided_on IS NULL
    AND EXISTS (SELECT 1 FROM guardians WHERE guardians.client_id = clients.id AND ended_on IS NULL)`;

function eighteenthBirthday(birthDate: string): string {
  const year = Number(birthDate.slice(0, 4)) + ADULT_AGE;
  return `${year}-${birthdayIn(year, birthDate.slice(5))}`;
}

export async function adulthoodDue(scope: PracticeScope): Promise<(ClientRow & { due: string })[]> {
  const today = scope.today();
  return (await scope.db.all<ClientRow>(DUE))
    .filter((client) => scope.isVisible(client.id) && ageOn(client.birth_date!, today) >= ADULT_AGE)
    .map((client) => ({ ...client, due: eighteenthBirthday(client.birth_date!) }))
    .sort(byName);
}

export async function decideAdulthood(
  scope: PracticeScope,
  clients: Clients,
  clientId: string,
  decision: AdulthoodDecision,
): Promise<void> {
  scope.requireEditable();
  const today = scope.today();
  const client = await clients.requireClient(scope.db, clientId);
  if (client.birth_date === null || ageOn(client.birth_date, today) < ADULT_AGE) {
    throw new FieldError("birth_date", adulthoodTexts.notYet(scope.words.one.nom));
  }
  const reason = (decision.reason ?? "").trim();
  if (decision.guardians === "keep" && reason === "") throw new FieldError("reason", adulthoodTexts.keepReason);
  await transaction(scope.db, async (tx) => {
    if (decision.guardians === "end") {
      await tx.run("UPDATE guardians SET ended_on = ? WHERE client_id = ? AND ended_on IS NULL", [today, clientId]);
      await tx.run(
        "UPDATE clients SET guardian_name = '', guardian_relation = '', guardian_phone = NULL, guardian_email = NULL WHERE id = ?",
        [clientId],
      );
    }
    if (decision.consents === "ask") {
      await tx.run("UPDATE clients SET reminders = 0, sms_reminders = 0, consent_on = NULL WHERE id = ?", [clientId]);
    }
    await tx.run("UPDATE clients SET adult_decided_on = ? WHERE id = ?", [today, clientId]);
    const detail =
      (decision.guardians === "end" ? adulthoodTexts.ended : adulthoodTexts.kept(reason)) +
      adulthoodTexts.consents(decision.consents === "ask");
    await scope.log("client.adult", clientId, detail, tx);
  });
}
