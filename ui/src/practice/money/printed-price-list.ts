// The price list as the practice prints it for its waiting room: items by
// category, internal items left out, discounts and the cancellation rule.
import { slovakDate } from "../calendar/wall-time";
import { euro } from "./amounts";
import type { DiscountGroupRow } from "./client-money";
import type { PricedItem } from "./price-list";
import { KIND_LABELS, moneyTexts } from "./texts";

export interface PrintedPriceList {
  readonly heading: string;
  readonly validFrom: string;
  readonly categories: readonly { readonly name: string; readonly rows: readonly { name: string; details: string; price: string }[] }[];
  readonly discounts: string;
  readonly cancellation: string;
  readonly vat: string;
}

function details(item: PricedItem, sessionsWord: string): string {
  const parts: string[] = [];
  if (item.minutes > 0) parts.push(`${item.minutes} min`);
  if (item.max_persons > 0) parts.push(`najviac ${item.max_persons} osôb`);
  if (item.kind === "package") parts.push(`${item.sessions} ${sessionsWord}`);
  if (item.kind !== "session" && item.kind !== "package") parts.push(KIND_LABELS[item.kind]);
  return parts.join(", ");
}

export function printedPriceList(items: readonly PricedItem[], groups: readonly DiscountGroupRow[], day: string, cancelHours: number, coach: boolean): PrintedPriceList {
  const shown = items.filter((item) => item.archived === 0 && item.therapist === "" && item.price_cents !== null);
  const names = [...new Set(shown.map((item) => item.category || "Cenník"))];
  return {
    heading: "Cenník",
    validFrom: `platný od ${slovakDate(day)}`,
    categories: names.map((name) => ({
      name,
      rows: shown
        .filter((item) => (item.category || "Cenník") === name)
        .map((item) => ({ name: item.name, details: details(item, coach ? "stretnutí" : "sedení"), price: euro(item.price_cents!) })),
    })),
    discounts: groups.length === 0 ? "" : `Zľavy: ${groups.map((group) => `${group.name} ${group.percent} %`).join(" · ")}`,
    cancellation: cancelHours > 0 ? `Termín zrušený skôr ako ${cancelHours} hodín vopred – bez poplatku.` : "",
    vat: moneyTexts.noVat,
  };
}
