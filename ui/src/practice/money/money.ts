// Billing of a private practice. Each area is its own object with the
// operations it owns; `Money` puts them together over one practice.
import { Accountant } from "./accountant";
import { Bank } from "./bank";
import { CancelFees } from "./cancel-fees";
import { ClientMoneys } from "./client-money";
import { Invoices } from "./invoices";
import { checkedMoneySettings, type MoneySettings } from "./money-settings";
import { Packages } from "./packages";
import { Payers } from "./payers";
import { PriceList } from "./price-list";
import { Pricing } from "./pricing";
import { moneySettings, requirePrivate, type MoneyScope } from "./scope";
import { SessionDocuments } from "./session-documents";
import { Vouchers } from "../vouchers/vouchers";

export class Money {
  readonly prices: PriceList;
  readonly clients: ClientMoneys;
  readonly pricing: Pricing;
  readonly invoices: Invoices;
  readonly payers: Payers;
  readonly documents: SessionDocuments;
  readonly packages: Packages;
  readonly fees: CancelFees;
  readonly bank: Bank;
  readonly accountant: Accountant;
  readonly vouchers: Vouchers;

  constructor(private readonly scope: MoneyScope) {
    this.prices = new PriceList(scope);
    this.clients = new ClientMoneys(scope);
    this.pricing = new Pricing(scope, this.prices, this.clients);
    this.invoices = new Invoices(scope);
    this.payers = new Payers(scope, this.invoices);
    this.documents = new SessionDocuments(scope, this.invoices, this.prices, this.clients);
    this.packages = new Packages(scope, this.prices, this.clients, this.documents);
    this.fees = new CancelFees(scope, this.prices, this.documents);
    this.bank = new Bank(scope, this.invoices);
    this.accountant = new Accountant(scope);
    this.vouchers = new Vouchers(scope, this.invoices, this.prices);
  }

  settings(): MoneySettings {
    return moneySettings(this.scope);
  }

  async saveSettings(input: Partial<MoneySettings>): Promise<void> {
    requirePrivate(this.scope);
    await this.scope.writeSettings({ money: JSON.stringify(checkedMoneySettings(input, this.settings())) });
  }
}
