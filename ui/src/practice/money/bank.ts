// Matching a statement's incoming payments with unpaid transfer documents.
// The user confirms the proposals; each confirmed one pays its document.
import { transaction } from "../connection";
import { bankPaymentId } from "../ids";
import { readStatement, type StatementRow } from "./bank-statement";
import { INVOICE_COLUMNS, variableSymbol, type InvoiceRow } from "./invoice-rows";
import type { Invoices } from "./invoices";
import { requirePrivate, type MoneyScope } from "./scope";

export type MatchKind = "exact" | "vs-amount" | "amount" | "none";

export interface BankProposal {
  readonly row: StatementRow;
  readonly kind: MatchKind;
  readonly invoice: InvoiceRow | null;
}

const OPEN_TRANSFERS = `SELECT ${INVOICE_COLUMNS} FROM invoices WHERE method = 'transfer' AND paid_on IS NULL AND cancelled = 0 ORDER BY issued, number`;

/** Pairs rows with documents; a document is proposed for one row only. */
export function matchRows(rows: readonly StatementRow[], documents: readonly InvoiceRow[]): BankProposal[] {
  const taken = new Set<string>();
  return rows.map((row) => {
    const free = documents.filter((invoice) => !taken.has(invoice.id));
    const pick = (kind: MatchKind, invoice: InvoiceRow | undefined): BankProposal => {
      if (invoice === undefined) return { row, kind: "none", invoice: null };
      taken.add(invoice.id);
      return { row, kind, invoice };
    };
    if (row.vs !== "") {
      const bySymbol = free.filter((invoice) => variableSymbol(invoice) === row.vs);
      const exact = bySymbol.find((invoice) => invoice.amount_cents === row.amount_cents);
      if (exact !== undefined) return pick("exact", exact);
      return pick("vs-amount", bySymbol.length === 1 ? bySymbol[0] : undefined);
    }
    const byAmount = free.filter((invoice) => invoice.amount_cents === row.amount_cents && invoice.issued <= row.booked);
    return pick("amount", byAmount.length === 1 ? byAmount[0] : undefined);
  });
}

export class Bank {
  constructor(
    private readonly scope: MoneyScope,
    private readonly invoices: Invoices,
  ) {}

  /** The statement's new rows with what each would pay; rows imported before are left out. */
  async bankProposal(text: string): Promise<BankProposal[]> {
    requirePrivate(this.scope);
    const rows = readStatement(text);
    const known = new Set((await this.scope.db.all<{ id: string }>("SELECT id FROM bank_payments")).map((row) => row.id));
    const fresh = rows.filter((row) => !known.has(bankPaymentId(row.booked, row.amount_cents, row.vs, row.line)));
    return matchRows(fresh, await this.scope.db.all<InvoiceRow>(OPEN_TRANSFERS));
  }

  /** Pays the documents of the confirmed proposals and records their rows; returns how many were paid. */
  async confirmBank(confirmed: readonly BankProposal[]): Promise<number> {
    requirePrivate(this.scope);
    const matched = confirmed.filter((proposal) => proposal.invoice !== null);
    await transaction(this.scope.db, async (tx) => {
      for (const { row, invoice } of matched) {
        await this.invoices.pay(invoice!.id, { date: row.booked, place: "advance", channel: "bank" }, tx);
        await tx.run("INSERT INTO bank_payments (id, booked, amount_cents, vs, invoice_id, imported_at) VALUES (?, ?, ?, ?, ?, ?)", [
          bankPaymentId(row.booked, row.amount_cents, row.vs, row.line), row.booked, row.amount_cents, row.vs, invoice!.id, this.scope.stamp(),
        ]);
      }
      await this.scope.log("bank.match", null, `${matched.length} platieb`, tx);
    });
    return matched.length;
  }
}
