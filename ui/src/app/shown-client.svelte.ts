// The client whose card or note is on the screen, for the title line: the
// name, and the initials that discreet mode shows instead.
import type { ClientRow } from "../practice/clients/client-row";
import { clientName, initials } from "./client-view";

export const shownClient = $state({ name: "", initials: "" });

export function showClient(client: Pick<ClientRow, "title_before" | "first_name" | "last_name" | "title_after"> | null): void {
  shownClient.name = client === null ? "" : clientName(client);
  shownClient.initials = client === null ? "" : initials(client);
}
