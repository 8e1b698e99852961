// What a printed or shown document says: its title, the status sentence and
// the payment QR text when one belongs on it.
import { slovakDate } from "../calendar/wall-time";
import { variableSymbol, type InvoiceRow } from "./invoice-rows";
import { METHOD_LABELS } from "./texts";
import { isIban, payBySquare } from "./pay-by-square";
import type { MoneySettings } from "./money-settings";

export const documentTexts = {
  invoice: "Faktúra",
  receipt: "Doklad o úhrade",
  buyer: "Odberateľ",
  payer: "Platiteľ",
  cancelledMark: "STORNOVANÝ DOKLAD",
  cancelled: "Stornovaný doklad.",
  total: "Spolu na úhradu",
  noEkasa: "Pri platbe na mieste vydáva pokladničný doklad eKasa – tento doklad ho nenahrádza.",
  columns: ["Položka", "Počet", "Cena", "Spolu"],
};

export function documentTitle(invoice: InvoiceRow): string {
  return invoice.payer_id !== null ? documentTexts.invoice : documentTexts.receipt;
}

export function statusSentence(invoice: InvoiceRow, iban: string): string {
  if (invoice.cancelled) return documentTexts.cancelled;
  const method = METHOD_LABELS[invoice.method];
  if (invoice.paid_on !== null) {
    const where = invoice.paid_where === "onsite" ? " na mieste" : " vopred";
    const ekasa = invoice.ekasa_no !== "" ? ` Pokladničný doklad eKasa č. ${invoice.ekasa_no}.` : "";
    const reminder = invoice.paid_where === "onsite" && invoice.ekasa_no === "" ? ` ${documentTexts.noEkasa}` : "";
    return `Uhradené ${slovakDate(invoice.paid_on)} ${method}${where}.${ekasa}${reminder}`;
  }
  const due = invoice.due !== null ? ` do ${slovakDate(invoice.due)}` : "";
  const account = invoice.method === "transfer" && iban.trim() !== "" ? ` IBAN ${iban.trim()}, variabilný symbol ${variableSymbol(invoice)}.` : "";
  return `Čaká na úhradu${due} ${method}.${account}`;
}

/** The PAY by square text for an unpaid transfer, when the practice shows QR codes and has a valid IBAN; else null. */
export function documentQr(invoice: InvoiceRow, settings: MoneySettings, qrFeature: boolean, iban: string): string | null {
  if (invoice.cancelled || invoice.paid_on !== null || invoice.method !== "transfer") return null;
  if (!settings.qr || !qrFeature || !isIban(iban)) return null;
  return payBySquare({ amount_cents: invoice.amount_cents, due: invoice.due, vs: variableSymbol(invoice), note: `Doklad ${invoice.number}`, iban, bic: settings.bic });
}

