// What the official records work with: the practice's scope, its clients
// and the settings they keep.
import type { Clients } from "../clients/clients";
import type { Notes } from "../notes/notes";
import type { PracticeScope } from "../scope";
import type { SettingsChanges } from "../settings/defaults";

export interface RecordsScope extends PracticeScope {
  readonly clients: Clients;
  readonly notes: Notes;
  /** Writes settings the program keeps (payments, tracked duties, the inspection). */
  writeSettings(changes: SettingsChanges): Promise<void>;
}

export const clientName = (client: { first_name: string; last_name: string }) =>
  `${client.first_name} ${client.last_name}`.trim();
