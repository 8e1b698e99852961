// What navigation decides by: the mode, the feature switches, whether the
// practice may be changed and which services it is connected to. Read from
// the settings record alone, so that it follows every reload of it.
import { isCoachingOnly, modeOf, practiceRoles, type Mode } from "../practice/professions";
import type { Settings } from "../practice/settings/defaults";
import { isOn, storedChoices, type FeatureId } from "../practice/settings/features";

export interface PracticeFacts {
  readonly mode: Mode;
  /** School or centre: the modes that work with pupils and children. */
  readonly schoolModes: boolean;
  readonly coachingOnly: boolean;
  /** An inspection runs: nothing may change. */
  readonly readOnly: boolean;
  /** Signed in to the online service. */
  readonly online: boolean;
  /** A member of a counselling centre. */
  readonly centre: boolean;
  feature(id: FeatureId): boolean;
}

export function factsOf(settings: Settings): PracticeFacts {
  const mode = modeOf(settings.mode);
  const coachingOnly = isCoachingOnly(mode, practiceRoles(mode, settings.disciplines, settings.profession));
  const choices = storedChoices(settings.features);
  return {
    mode,
    schoolModes: mode !== "private",
    coachingOnly,
    readOnly: settings.inspection !== "",
    online: settings.online_token !== "",
    centre: settings.center_id > 0,
    feature: (id) => isOn(id, { mode, coachingOnly }, choices),
  };
}
