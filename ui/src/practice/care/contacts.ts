// Contacts with a client outside sessions: a call, an e-mail, a text. They
// are documentation: they can be corrected, never deleted.
import { transaction } from "../connection";
import { FieldError } from "../errors";
import { isDate } from "../local-time";
import type { PracticeScope } from "../scope";
import { careTexts, CHANNEL_LABELS } from "./care-texts";
import type { CareItem, CareItems } from "./care-items";
import { requireClient } from "./client-check";

export type Channel = keyof typeof CHANNEL_LABELS;

export interface ContactBody {
  readonly channel: Channel;
  readonly direction: "in" | "out";
  readonly text: string;
}

export interface ContactInput {
  readonly channel: string;
  readonly direction?: string;
  readonly text: string;
  /** Today when not given. */
  readonly date?: string;
}

export class Contacts {
  constructor(
    private readonly scope: PracticeScope,
    private readonly items: CareItems,
  ) {}

  async addContact(clientId: string, input: ContactInput): Promise<string> {
    this.scope.requireEditable();
    const { body, date } = this.checked(input);
    return transaction(this.scope.db, async (tx) => {
      await requireClient(this.scope, tx, clientId);
      const id = await this.items.insert(tx, { clientId, kind: "contact", date, body });
      await this.scope.log("care.contact", clientId, CHANNEL_LABELS[body.channel], tx);
      return id;
    });
  }

  async updateContact(id: string, input: ContactInput): Promise<void> {
    this.scope.requireEditable();
    const { body, date } = this.checked(input);
    await transaction(this.scope.db, async (tx) => {
      const row = await this.items.row(id, tx);
      if (row.kind !== "contact") throw new FieldError("item", careTexts.noItem);
      await this.items.update(tx, row, { body, date });
      await this.scope.log("care.contact.update", row.client_id, CHANNEL_LABELS[body.channel], tx);
    });
  }

  /** The client's contacts, newest first. */
  async contacts(clientId: string): Promise<CareItem<ContactBody>[]> {
    return (await this.items.list<ContactBody>("contact", clientId)).reverse();
  }

  /** The days with a contact, for marking them beside the sessions. */
  async contactDates(clientId: string): Promise<string[]> {
    const rows = await this.scope.db.all<{ date: string }>(
      "SELECT DISTINCT date FROM care_items WHERE client_id = ? AND kind = 'contact' ORDER BY date",
      [clientId],
    );
    return this.scope.isVisible(clientId) ? rows.map((row) => row.date) : [];
  }

  private checked(input: ContactInput): { body: ContactBody; date: string } {
    if (!Object.hasOwn(CHANNEL_LABELS, input.channel)) throw new FieldError("channel", careTexts.pickChannel);
    const date = input.date ?? this.scope.today();
    if (!isDate(date) || date > this.scope.today()) throw new FieldError("date", careTexts.badDate);
    return {
      body: { channel: input.channel as Channel, direction: input.direction === "out" ? "out" : "in", text: input.text.trim() },
      date,
    };
  }
}
