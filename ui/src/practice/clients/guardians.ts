// The guardians table: up to two current guardians per client, each by its id,
// kept in step with the client's legacy guardian columns.
import type { Connection } from "../connection";
import { guardianId } from "../ids";
import type { PracticeScope } from "../scope";
import { splitLegacyName, type CheckedGuardian } from "./guardian-input";

export interface GuardianRow {
  readonly id: string;
  readonly client_id: string;
  readonly position: 1 | 2;
  readonly title_before: string;
  readonly first_name: string;
  readonly last_name: string;
  readonly title_after: string;
  readonly relation: string;
  readonly phone: string | null;
  readonly email: string | null;
  readonly reminders: number;
  readonly conflict: number;
  readonly conflict_note: string;
  readonly ended_on: string | null;
  readonly created_at: string;
}

export interface LegacyGuardian {
  readonly guardian_name: string;
  readonly guardian_relation: string;
  readonly guardian_phone: string | null;
  readonly guardian_email: string | null;
}

const COLUMNS =
  "id, client_id, position, title_before, first_name, last_name, title_after, relation, phone, email, reminders, conflict, conflict_note, ended_on, created_at";

const CURRENT = `SELECT ${COLUMNS} FROM guardians WHERE client_id = ? AND ended_on IS NULL ORDER BY position`;

const INSERT =
  "INSERT INTO guardians (id, client_id, position, title_before, first_name, last_name, title_after, relation, phone, email, reminders, conflict, conflict_note, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

const UPDATE =
  "UPDATE guardians SET title_before = ?, first_name = ?, last_name = ?, title_after = ?, relation = ?, phone = ?, email = ?, reminders = ?, conflict = ?, conflict_note = ? WHERE id = ?";

export const conflictDetail = (position: number, note: string) =>
  note === "" ? `${position}. zástupca` : `${position}. zástupca: ${note}`;

/** The client's guardians: current ones first, then by position and creation. */
export function guardiansOf(db: Connection, clientId: string, includeEnded: boolean): Promise<GuardianRow[]> {
  return includeEnded
    ? db.all<GuardianRow>(
        `SELECT ${COLUMNS} FROM guardians WHERE client_id = ? ORDER BY ended_on IS NOT NULL, position, created_at`,
        [clientId],
      )
    : db.all<GuardianRow>(CURRENT, [clientId]);
}

/**
 * Replaces the current guardians. An entry edits the stored guardian with its
 * id, so a conflict of interest stays with its person when the order changes;
 * every change of a conflict is journalled, also when a guardian with one is
 * removed.
 */
export async function replaceGuardians(
  scope: PracticeScope,
  tx: Connection,
  clientId: string,
  guardians: readonly CheckedGuardian[],
): Promise<void> {
  const current = await tx.all<GuardianRow>(CURRENT, [clientId]);
  const storedOf = (guardian: CheckedGuardian) => current.find((row) => row.id === guardian.id);
  for (const row of current) {
    const kept = guardians.find((guardian) => guardian.id === row.id);
    // A guardian who moves to the other position is written anew under the same id: the positions are unique.
    if (kept === undefined || kept.position !== row.position) await tx.run("DELETE FROM guardians WHERE id = ?", [row.id]);
    if (kept === undefined && row.conflict === 1) {
      await scope.log("guardian.conflict-end", clientId, conflictDetail(row.position, row.conflict_note), tx);
    }
  }
  for (const guardian of guardians) {
    const values = [
      guardian.title_before,
      guardian.first_name,
      guardian.last_name,
      guardian.title_after,
      guardian.relation,
      guardian.phone,
      guardian.email,
      guardian.reminders,
      guardian.conflict,
      guardian.conflict_note,
    ];
    const stored = storedOf(guardian);
    if (stored !== undefined && stored.position === guardian.position) {
      await tx.run(UPDATE, [...values, stored.id]);
    } else {
      const id = stored?.id ?? guardianId(scope.clock, guardian.position);
      await tx.run(INSERT, [id, clientId, guardian.position, ...values, stored?.created_at ?? scope.stamp()]);
    }
    if ((stored?.conflict ?? 0) !== guardian.conflict) {
      const action = guardian.conflict === 1 ? "guardian.conflict" : "guardian.conflict-end";
      await scope.log(action, clientId, conflictDetail(guardian.position, guardian.conflict_note), tx);
    }
  }
}

/** A client saved with only the legacy fields: they drive guardian 1, and an empty name removes the guardians. */
export async function saveLegacyGuardian(
  scope: PracticeScope,
  tx: Connection,
  clientId: string,
  legacy: LegacyGuardian,
): Promise<void> {
  if (legacy.guardian_name === "") {
    await tx.run("DELETE FROM guardians WHERE client_id = ? AND ended_on IS NULL", [clientId]);
    return;
  }
  const name = splitLegacyName(legacy.guardian_name);
  const [first] = await tx.all<{ id: string }>(
    "SELECT id FROM guardians WHERE client_id = ? AND position = 1 AND ended_on IS NULL",
    [clientId],
  );
  if (first !== undefined) {
    await tx.run(
      "UPDATE guardians SET title_before = ?, first_name = ?, last_name = ?, title_after = ?, relation = ?, phone = ?, email = ? WHERE id = ?",
      [name.title_before, name.first_name, name.last_name, name.title_after, legacy.guardian_relation, legacy.guardian_phone, legacy.guardian_email, first.id],
    );
    return;
  }
  await tx.run(INSERT, [
    guardianId(scope.clock, 1),
    clientId,
    1,
    name.title_before,
    name.first_name,
    name.last_name,
    name.title_after,
    legacy.guardian_relation,
    legacy.guardian_phone,
    legacy.guardian_email,
    1,
    0,
    "",
    scope.stamp(),
  ]);
}

/** Records from before the guardians table get their guardian 1 from the legacy name; run at open. */
export async function completeGuardianRows(scope: PracticeScope, tx: Connection): Promise<void> {
  const missing = await tx.all<LegacyGuardian & { id: string }>(
    "SELECT id, guardian_name, guardian_relation, guardian_phone, guardian_email FROM clients WHERE guardian_name <> '' AND NOT EXISTS (SELECT 1 FROM guardians WHERE guardians.client_id = clients.id)",
  );
  for (const client of missing) await saveLegacyGuardian(scope, tx, client.id, client);
}
