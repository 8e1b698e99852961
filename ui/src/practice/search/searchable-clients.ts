// The clients a search may look into: those that exist and are visible (an
// inspection limits them), of the chosen status, and never one whose
// processing is restricted.
import type { ClientRow } from "../clients/client-row";
import type { Database } from "../ports";
import type { ClientStatusFilter } from "./notes-search";

const RESTRICTED = "SELECT client_id FROM client_privacy WHERE restricted_since IS NOT NULL";

export async function searchableClients(
  db: Database,
  visible: readonly ClientRow[],
  status: ClientStatusFilter,
): Promise<string[]> {
  const restricted = new Set((await db.all<{ client_id: string }>(RESTRICTED, [])).map((row) => row.client_id));
  return visible.filter((client) => (status === "all" || client.status === status) && !restricted.has(client.id)).map((client) => client.id);
}
