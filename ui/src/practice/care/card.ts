// The quick card of a client: a reminder shown when the card opens, the
// therapy plan, the safety plan and the genogram. Saving merges the given
// sections into the newest card; a section not given stays as it was.
import { transaction } from "../connection";
import type { PracticeScope } from "../scope";
import { CARD_SECTION_LABELS } from "./care-texts";
import type { CareItems, CareRow } from "./care-items";
import { requireClient } from "./client-check";

export interface SafetyPlan {
  readonly signs: string;
  readonly coping: string;
  readonly places: string;
  readonly people: readonly string[];
  readonly professionals: string;
  readonly environment: string;
  readonly reasons: string;
  /** Whether the crisis lines are printed with the plan. */
  readonly lines: boolean;
  readonly updated: string;
}

export interface GenogramPerson {
  readonly id: string;
  readonly name: string;
  readonly sex: "f" | "m" | "";
  readonly born: string;
  readonly note: string;
  readonly client: boolean;
}

export interface GenogramLink {
  readonly from: string;
  readonly to: string;
  /** partner, parent (from is the parent of to), sibling */
  readonly kind: "partner" | "parent" | "sibling";
}

export interface Card {
  readonly reminder: string;
  readonly therapy: { readonly goals: readonly string[]; readonly note: string };
  readonly safety: SafetyPlan;
  readonly genogram: { readonly people: readonly GenogramPerson[]; readonly links: readonly GenogramLink[] };
}

export type CardSection = keyof Card;

export const EMPTY_CARD: Card = {
  reminder: "",
  therapy: { goals: [], note: "" },
  safety: { signs: "", coping: "", places: "", people: [], professionals: "", environment: "", reasons: "", lines: true, updated: "" },
  genogram: { people: [], links: [] },
};

const SECTIONS = Object.keys(CARD_SECTION_LABELS) as CardSection[];

/** A stored body read over the empty card, so that missing parts read as empty. */
export function cardOf(body: unknown): Card {
  const stored = (typeof body === "object" && body !== null ? body : {}) as Partial<Card>;
  return {
    reminder: typeof stored.reminder === "string" ? stored.reminder : "",
    therapy: { ...EMPTY_CARD.therapy, ...stored.therapy },
    safety: { ...EMPTY_CARD.safety, ...stored.safety },
    genogram: { ...EMPTY_CARD.genogram, ...stored.genogram },
  };
}

export class Cards {
  constructor(
    private readonly scope: PracticeScope,
    private readonly items: CareItems,
  ) {}

  async card(clientId: string): Promise<Card> {
    await requireClient(this.scope, this.scope.db, clientId);
    const newest = await this.newest(clientId);
    return newest === null ? EMPTY_CARD : cardOf(await this.items.open(this.scope.db, newest));
  }

  /** Merges the given sections; a safety plan saved gets today's date as `updated`. */
  async saveCard(clientId: string, sections: Partial<Card>): Promise<Card> {
    this.scope.requireEditable();
    return transaction(this.scope.db, async (tx) => {
      await requireClient(this.scope, tx, clientId);
      const newest = await this.newest(clientId, tx);
      const current = newest === null ? EMPTY_CARD : cardOf(await this.items.open(tx, newest));
      const given = SECTIONS.filter((section) => sections[section] !== undefined);
      const merged: Card = {
        ...current,
        ...sections,
        ...(sections.safety === undefined ? {} : { safety: { ...EMPTY_CARD.safety, ...sections.safety, updated: this.scope.today() } }),
      };
      const changed = given.filter((section) => JSON.stringify(merged[section]) !== JSON.stringify(current[section]));
      if (newest === null) await this.items.insert(tx, { clientId, kind: "card", date: this.scope.today(), body: merged });
      else await this.items.update(tx, newest, { body: merged });
      await this.scope.log("care.card", clientId, changed.map((section) => CARD_SECTION_LABELS[section]).join(", "), tx);
      return merged;
    });
  }

  private async newest(clientId: string, db = this.scope.db): Promise<CareRow | null> {
    const [row] = await db.all<CareRow>(
      "SELECT * FROM care_items WHERE client_id = ? AND kind = 'card' AND key_gen = 0 ORDER BY date DESC, created_at DESC, id DESC LIMIT 1",
      [clientId],
    );
    return row ?? null;
  }
}
