// Choosing the kind of work a practice does. The mode decides words,
// outlines and features, so it changes only while the practice has no
// records that belong to another mode.
import { transaction } from "./connection";
import { FieldError } from "./errors";
import { modeDefaultNoteOutline } from "./outlines/offer";
import { isCoachingOnly, practiceRoles, type Mode } from "./professions";
import type { PracticeScope } from "./scope";
import { storeSettings } from "./settings/store";

export const modeTexts = {
  unknown: "Neznámy režim kartotéky.",
  groupsOrRequests:
    "Režim sa už nedá zmeniť – kartotéka má záznamy zo skupinových činností alebo žiadosti v evidenčnej knihe. Na druhý druh práce si pridajte samostatnú kartotéku.",
  notesOrInvoices:
    "Režim sa dá zmeniť len kým kartotéka nemá zápisy ani doklady. Na druhý druh práce si pridajte samostatnú kartotéku.",
  sample: "Najprv zmažte ukážku („Ukážka · zmazať“ vpravo dole alebo Ctrl+K) – potom sa režim dá zmeniť.",
};

const MODE_NAMES: Readonly<Record<Mode, string>> = {
  private: "súkromná prax",
  school: "škola",
  cpp: "poradenstvo a prevencia",
};

/** The professions offered in each mode; the first is the one a new mode starts with. */
export const PROFESSIONS: Readonly<Record<Mode, readonly string[]>> = {
  private: ["psychológ", "školský psychológ", "psychoterapeut", "psychológ · psychoterapeut", "klinický psychológ", "poradenský psychológ", "kouč", "poradca"],
  school: ["školský psychológ", "školský špeciálny pedagóg", "sociálny pedagóg", "školský logopéd", "liečebný pedagóg"],
  cpp: ["psychológ", "špeciálny pedagóg", "liečebný pedagóg", "logopéd", "sociálny pedagóg"],
};

const GROUP_WORK =
  "SELECT 1 FROM group_meetings AS m JOIN groups AS g ON g.id = m.group_id WHERE g.demo = 0 UNION ALL SELECT 1 FROM school_requests WHERE demo = 0 LIMIT 1";
const DOCUMENTATION =
  "SELECT 1 FROM notes AS n JOIN clients AS c ON c.id = n.client_id WHERE c.demo = 0 UNION ALL SELECT 1 FROM invoices AS i LEFT JOIN clients AS c ON c.id = i.client_id WHERE coalesce(c.demo, 0) = 0 LIMIT 1";
const SAMPLE = "SELECT 1 FROM clients WHERE demo = 1 LIMIT 1";

export async function setMode(scope: PracticeScope, requested: string): Promise<void> {
  scope.requireEditable();
  if (!(requested in MODE_NAMES)) throw new FieldError("mode", modeTexts.unknown);
  const mode = requested as Mode;
  if (scope.current.mode === mode) return;
  await transaction(scope.db, async (tx) => {
    if ((await tx.all(GROUP_WORK)).length > 0) throw new FieldError("mode", modeTexts.groupsOrRequests);
    if ((await tx.all(DOCUMENTATION)).length > 0) throw new FieldError("mode", modeTexts.notesOrInvoices);
    if ((await tx.all(SAMPLE)).length > 0) throw new FieldError("mode", modeTexts.sample);
    const previous = scope.mode;
    const kept = scope.current.profession.trim();
    const profession = kept === "" || PROFESSIONS[previous].includes(kept) ? PROFESSIONS[mode][0]! : kept;
    const roles = practiceRoles(mode, scope.current.disciplines, profession);
    const coachingOnly = isCoachingOnly(mode, roles);
    await storeSettings(tx, {
      mode,
      profession,
      note_template: modeDefaultNoteOutline({ mode, roles, coachingOnly }),
    });
    await scope.log("settings.mode", null, MODE_NAMES[mode], tx);
  });
  await scope.reload();
}
