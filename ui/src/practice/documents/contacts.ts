// The directory of colleagues, services and crisis lines a referral is
// addressed to. A contact needs a name or an organisation.
import { FieldError } from "../errors";
import { ulid } from "../ids";
import type { PracticeScope } from "../scope";

export const CONTACT_KINDS = { colleague: "Kolega", service: "Služba", crisis: "Krízová pomoc" } as const;
export type ContactKind = keyof typeof CONTACT_KINDS;

export const contactTexts = {
  name: "Zadajte meno alebo organizáciu.",
  kind: "Neznámy druh kontaktu.",
  missing: "Kontakt sa nenašiel.",
};

export interface ContactRow {
  readonly id: string;
  readonly kind: ContactKind;
  readonly title_before: string;
  readonly first_name: string;
  readonly last_name: string;
  readonly title_after: string;
  readonly organization: string;
  readonly profession: string;
  readonly address: string;
  readonly phone: string | null;
  readonly email: string;
  readonly note: string;
  readonly archived: number;
  readonly created_at: string;
}

export type ContactInput = Omit<ContactRow, "id" | "archived" | "created_at" | "kind"> & { readonly id?: string; readonly kind: string };

const COLUMNS = "id, kind, title_before, first_name, last_name, title_after, organization, profession, address, phone, email, note, archived, created_at";
const TEXTS = ["title_before", "first_name", "last_name", "title_after", "organization", "profession", "address", "email", "note"] as const;
const collator = new Intl.Collator("sk", { sensitivity: "base" });

/** How a contact is addressed: the name with titles, and the organisation. */
export function contactName(contact: Pick<ContactRow, "title_before" | "first_name" | "last_name" | "title_after" | "organization">): string {
  const person = [contact.title_before, contact.first_name, contact.last_name].filter((part) => part !== "").join(" ");
  const titled = contact.title_after === "" || person === "" ? person : `${person}, ${contact.title_after}`;
  return [titled, contact.organization].filter((part) => part !== "").join(", ");
}

export class Contacts {
  constructor(private readonly scope: PracticeScope) {}

  async list(includeArchived = false): Promise<ContactRow[]> {
    const rows = await this.scope.db.all<ContactRow>(`SELECT ${COLUMNS} FROM contacts ${includeArchived ? "" : "WHERE archived = 0"}`);
    return rows.sort((a, b) => collator.compare(a.last_name || a.organization, b.last_name || b.organization));
  }

  async save(input: ContactInput): Promise<ContactRow> {
    this.scope.requireEditable();
    if (!Object.hasOwn(CONTACT_KINDS, input.kind)) throw new FieldError("kind", contactTexts.kind);
    const texts = TEXTS.map((name) => input[name].trim());
    const [, first, last, , organization] = texts;
    if (first === "" && last === "" && organization === "") throw new FieldError("last_name", contactTexts.name);
    const phone = (input.phone ?? "").trim() === "" ? null : input.phone!.trim();
    const id = input.id ?? ulid(this.scope.clock);
    if (input.id === undefined) {
      await this.scope.db.run(
        `INSERT INTO contacts (id, kind, ${TEXTS.join(", ")}, phone, created_at) VALUES (?, ?, ${TEXTS.map(() => "?").join(", ")}, ?, ?)`,
        [id, input.kind, ...texts, phone, this.scope.stamp()],
      );
    } else {
      const changed = await this.scope.db.run(`UPDATE contacts SET kind = ?, ${TEXTS.map((name) => `${name} = ?`).join(", ")}, phone = ? WHERE id = ?`, [
        input.kind, ...texts, phone, id,
      ]);
      if (changed === 0) throw new FieldError("id", contactTexts.missing);
    }
    const [row] = await this.scope.db.all<ContactRow>(`SELECT ${COLUMNS} FROM contacts WHERE id = ?`, [id]);
    return row!;
  }

  async archive(id: string, archived = true): Promise<void> {
    this.scope.requireEditable();
    const changed = await this.scope.db.run("UPDATE contacts SET archived = ? WHERE id = ?", [archived ? 1 : 0, id]);
    if (changed === 0) throw new FieldError("id", contactTexts.missing);
  }
}
