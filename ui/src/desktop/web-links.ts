// Links to the vendor's pages and to laws open in the user's browser; when
// the core cannot open one, the user gets the address to open by hand.
import type { CommandCall } from "../practice/core-ports";

/** null when the browser opened, else the message to show. */
export async function openWeb(url: string, call: CommandCall): Promise<string | null> {
  try {
    await call("open_web", { url });
    return null;
  } catch {
    return `Stránku sa nepodarilo otvoriť – adresa: ${url.replace(/^https:\/\//, "")}`;
  }
}
