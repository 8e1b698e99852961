// What the accountant gets: a CSV of the documents of a month (or any
// period), sent each month when the practice wants it, and the year overview.
import { transaction } from "../connection";
import { csvTable } from "../exports/csv";
import { daysInMonth } from "../calendar/wall-time";
import { commaDecimal } from "./amounts";
import { INVOICE_COLUMNS, type InvoiceRow } from "./invoice-rows";
import { moneySettings, requirePrivate, type MoneyScope } from "./scope";
import { METHOD_LABELS } from "./texts";

export interface AccountantMonth {
  readonly month: string;
  /** Oldest first. */
  readonly invoices: InvoiceRow[];
  /** Of the documents not cancelled. */
  readonly count: number;
  readonly total_cents: number;
}

export interface MonthTotals {
  readonly month: number;
  readonly issued_cents: number;
  readonly paid_cents: number;
  readonly count: number;
}

const ISSUED_BETWEEN = `SELECT ${INVOICE_COLUMNS} FROM invoices WHERE issued BETWEEN ? AND ? ORDER BY issued, number`;

export function monthDays(month: string): { from: string; to: string } {
  const [year, number] = month.split("-").map(Number) as [number, number];
  return { from: `${month}-01`, to: `${month}-${String(daysInMonth(year, number)).padStart(2, "0")}` };
}

function previousMonth(today: string): string {
  const year = Number(today.slice(0, 4));
  const month = Number(today.slice(5, 7));
  return month === 1 ? `${year - 1}-12` : `${year}-${String(month - 1).padStart(2, "0")}`;
}

export function accountantCsv(invoices: readonly InvoiceRow[], names: boolean): string {
  const header = ["Číslo dokladu", "Dátum vystavenia", ...(names ? ["Platiteľ"] : []), "Opis", "Suma (€)", "Spôsob úhrady", "Uhradené dňa", "Stornované"];
  const rows = invoices.map((invoice) => [
    invoice.number,
    invoice.issued,
    ...(names ? [invoice.payer_name] : []),
    invoice.description,
    commaDecimal(invoice.amount_cents),
    METHOD_LABELS[invoice.method],
    invoice.paid_on ?? "",
    invoice.cancelled ? "áno" : "",
  ]);
  return csvTable(header, rows);
}

export class Accountant {
  constructor(private readonly scope: MoneyScope) {}

  async accountantMonth(month: string): Promise<AccountantMonth> {
    const { from, to } = monthDays(month);
    const invoices = await this.scope.db.all<InvoiceRow>(ISSUED_BETWEEN, [from, to]);
    const valid = invoices.filter((invoice) => invoice.cancelled === 0);
    return { month, invoices, count: valid.length, total_cents: valid.reduce((sum, invoice) => sum + invoice.amount_cents, 0) };
  }

  /** The previous month when automatic sending is on and it has not been sent; else null. */
  accountantDue(): string | null {
    const settings = moneySettings(this.scope);
    if (!settings.accountant_auto || settings.accountant_email === "") return null;
    const due = previousMonth(this.scope.today());
    return settings.accountant_sent < due ? due : null;
  }

  /** After the month's table went out by e-mail: remembered, and a `sent` event on each document in it. */
  async markAccountantSent(month: string): Promise<void> {
    requirePrivate(this.scope);
    const settings = moneySettings(this.scope);
    const { invoices } = await this.accountantMonth(month);
    await transaction(this.scope.db, async (tx) => {
      for (const invoice of invoices) {
        await tx.run("INSERT INTO invoice_events (invoice_id, at, action, channel, recipient, detail) VALUES (?, ?, 'sent', 'accountant', ?, ?)", [
          invoice.id, this.scope.stamp(), settings.accountant_email, `podklady za ${month}`,
        ]);
      }
      await this.scope.log("export.accountant", null, `${month} e-mailom účtovníkovi`, tx);
    });
    await this.scope.writeSettings({ money: JSON.stringify({ ...moneySettings(this.scope), accountant_sent: month }) });
  }

  /** The CSV of a period for the accountant; logged as an export. */
  async accountantExport(from: string, to: string, names: boolean): Promise<string> {
    const invoices = await this.scope.db.all<InvoiceRow>(ISSUED_BETWEEN, [from, to]);
    await this.scope.log("export.accountant", null, `${from} – ${to}${names ? ", s menami" : ""}`);
    return accountantCsv(invoices, names);
  }

  /** Per month of the year: issued (by issue month), paid (by payment month) and how many were issued, cancelled left out. */
  async yearOverview(year: number): Promise<MonthTotals[]> {
    const rows = await this.scope.db.all<{ issued: string; paid_on: string | null; amount_cents: number }>(
      "SELECT issued, paid_on, amount_cents FROM invoices WHERE cancelled = 0 AND (substr(issued, 1, 4) = ? OR substr(paid_on, 1, 4) = ?)",
      [String(year), String(year)],
    );
    const months = Array.from({ length: 12 }, (_, index) => ({ month: index + 1, issued_cents: 0, paid_cents: 0, count: 0 }));
    for (const row of rows) {
      if (Number(row.issued.slice(0, 4)) === year) {
        const month = months[Number(row.issued.slice(5, 7)) - 1]!;
        month.issued_cents += row.amount_cents;
        month.count += 1;
      }
      if (row.paid_on !== null && Number(row.paid_on.slice(0, 4)) === year) months[Number(row.paid_on.slice(5, 7)) - 1]!.paid_cents += row.amount_cents;
    }
    return months;
  }
}
