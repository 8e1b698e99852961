// Packages of sessions sold ahead, and their use one appointment at a time.
import { transaction } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import { discounted } from "./amounts";
import type { ClientMoneys } from "./client-money";
import type { InvoiceRow } from "./invoice-rows";
import type { PriceList } from "./price-list";
import { requirePrivate, type MoneyScope } from "./scope";
import type { DocumentOptions, SessionDocuments } from "./session-documents";
import { moneyTexts } from "./texts";

export interface PackageRow {
  readonly id: string;
  readonly client_id: string;
  readonly item_id: string | null;
  readonly name: string;
  readonly sessions: number;
  readonly price_cents: number;
  readonly bought_on: string;
  readonly invoice_id: string | null;
  readonly closed: number;
  readonly used: number;
}

const PACKAGES = `SELECT p.id, p.client_id, p.item_id, p.name, p.sessions, p.price_cents, p.bought_on, p.invoice_id, p.closed,
    (SELECT count(*) FROM package_uses AS u WHERE u.package_id = p.id) AS used
  FROM packages AS p WHERE p.client_id = ? ORDER BY p.bought_on, p.id`;

export class Packages {
  constructor(
    private readonly scope: MoneyScope,
    private readonly prices: PriceList,
    private readonly clients: ClientMoneys,
    private readonly documents: SessionDocuments,
  ) {}

  packages(clientId: string): Promise<PackageRow[]> {
    return this.scope.db.all<PackageRow>(PACKAGES, [clientId]);
  }

  /** The client's oldest package with sessions left. */
  async openPackage(clientId: string): Promise<PackageRow | null> {
    return (await this.packages(clientId)).find((row) => row.closed === 0 && row.used < row.sessions) ?? null;
  }

  async packageOf(appointmentId: string): Promise<PackageRow | null> {
    const [use] = await this.scope.db.all<{ client_id: string; package_id: string }>(
      "SELECT p.client_id, u.package_id FROM package_uses AS u JOIN packages AS p ON p.id = u.package_id WHERE u.appointment_id = ?",
      [appointmentId],
    );
    if (use === undefined) return null;
    return (await this.packages(use.client_id)).find((row) => row.id === use.package_id) ?? null;
  }

  async sellPackage(clientId: string, itemId: string, options: DocumentOptions = {}): Promise<{ packageId: string; invoice: InvoiceRow }> {
    requirePrivate(this.scope);
    const item = await this.prices.item(itemId);
    if (item === null || item.kind !== "package" || item.price_cents === null) throw new FieldError("item", moneyTexts.packageMissing);
    const money = await this.clients.clientMoney(clientId);
    const price = discounted(item.price_cents, money.discount_pct);
    const word = this.scope.words.session === "stretnutie" ? "stretnutí" : "sedení";
    const invoice = await this.documents.invoiceService(clientId, [{ text: `${item.name} – ${item.sessions} ${word}`, qty: 1, unit_cents: price }], options);
    const packageId = ulid(this.scope.clock);
    await transaction(this.scope.db, async (tx) => {
      await tx.run("INSERT INTO packages (id, client_id, item_id, name, sessions, price_cents, bought_on, invoice_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)", [
        packageId, clientId, itemId, item.name, item.sessions, price, this.scope.today(), invoice.id,
      ]);
      await this.scope.log("package.sell", clientId, item.name, tx);
    });
    return { packageId, invoice };
  }

  /** Takes one session of the oldest open package for the appointment (once); the sessions left, or null without a package. */
  async usePackage(appointmentId: string): Promise<number | null> {
    requirePrivate(this.scope);
    return transaction(this.scope.db, async (tx) => {
      const [appointment] = await tx.all<{ client_id: string }>("SELECT client_id FROM appointments WHERE id = ?", [appointmentId]);
      if (appointment === undefined) return null;
      const open = (await tx.all<PackageRow>(PACKAGES, [appointment.client_id])).find((row) => row.closed === 0 && row.used < row.sessions);
      if (open === undefined) return null;
      const added = await tx.run("INSERT INTO package_uses (package_id, appointment_id) VALUES (?, ?) ON CONFLICT(appointment_id) DO NOTHING", [open.id, appointmentId]);
      const used = open.used + added;
      if (added > 0) await this.scope.log("package.use", appointment.client_id, `${open.name}: ${used}/${open.sessions}`, tx);
      return open.sessions - used;
    });
  }
}
