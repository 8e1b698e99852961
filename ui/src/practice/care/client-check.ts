// The client a care operation names must exist and be visible.
import type { Connection } from "../connection";
import { FieldError } from "../errors";
import type { PracticeScope } from "../scope";
import { careTexts } from "./care-texts";

export async function requireClient(scope: PracticeScope, db: Connection, clientId: string): Promise<{ status: string; paused_on: string | null }> {
  const [row] = await db.all<{ status: string; paused_on: string | null }>("SELECT status, paused_on FROM clients WHERE id = ?", [clientId]);
  if (row === undefined || !scope.isVisible(clientId)) throw new FieldError("client", careTexts.noClient);
  return row;
}
