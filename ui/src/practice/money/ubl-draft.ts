// A draft electronic invoice (Peppol BIS Billing 3.0, UBL 2.1) of a summary
// invoice to a payer, for the accountant to check; nothing is sent. Every
// value is escaped, and characters XML 1.0 cannot carry are dropped.
import { pointDecimal } from "./amounts";
import { variableSymbol, type InvoiceRow } from "./invoice-rows";
import { storedLines } from "./lines";

export interface UblParty {
  readonly name: string;
  readonly address: string;
  readonly ico: string;
  /** "schéma:identifikátor"; the supplier's endpoint uses the customer's scheme with its IČO. */
  readonly endpoint: string;
}

export interface UblInput {
  readonly invoice: InvoiceRow;
  readonly supplier: Omit<UblParty, "endpoint">;
  readonly customer: UblParty;
  readonly contract: string;
  readonly iban: string;
}

const XML_FORBIDDEN = /[^\t\n\r\u0020-\ud7ff\ue000-\ufffd\u{10000}-\u{10ffff}]/gu;

export function xmlText(value: string): string {
  return value
    .replace(XML_FORBIDDEN, "")
    .replaceAll("&", "&amp;")
    .replaceAll("<", "&lt;")
    .replaceAll(">", "&gt;")
    .replaceAll('"', "&quot;")
    .replaceAll("'", "&apos;");
}

const element = (name: string, value: string, attributes = "") => `<${name}${attributes}>${xmlText(value)}</${name}>`;
const money = (name: string, cents: number) => element(name, pointDecimal(cents), ' currencyID="EUR"');
const TAX_CATEGORY = `<cbc:ID>O</cbc:ID>${element("cbc:TaxExemptionReason", "Poskytovateľ nie je platiteľom DPH")}<cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme>`;

function party(tag: string, given: UblParty): string {
  const [scheme = "", id = ""] = given.endpoint.split(":");
  return [
    `<${tag}><cac:Party>`,
    element("cbc:EndpointID", id, ` schemeID="${xmlText(scheme)}"`),
    `<cac:PartyIdentification>${element("cbc:ID", given.ico)}</cac:PartyIdentification>`,
    `<cac:PostalAddress>${element("cbc:StreetName", given.address)}<cac:Country><cbc:IdentificationCode>SK</cbc:IdentificationCode></cac:Country></cac:PostalAddress>`,
    `<cac:PartyLegalEntity>${element("cbc:RegistrationName", given.name)}${element("cbc:CompanyID", given.ico)}</cac:PartyLegalEntity>`,
    `</cac:Party></${tag}>`,
  ].join("\n    ");
}

export function ublDraft(input: UblInput): string {
  const { invoice } = input;
  const [start = "", end = ""] = invoice.period.split("..");
  const scheme = input.customer.endpoint.split(":")[0] ?? "";
  const lines = storedLines(invoice.items).filter((line) => line.qty !== 0);
  const total = invoice.amount_cents;
  const invoiceLines = lines.map((line, index) => {
    const quantity = line.unit_cents < 0 ? -line.qty : line.qty;
    return [
      "<cac:InvoiceLine>",
      element("cbc:ID", String(index + 1)),
      element("cbc:InvoicedQuantity", String(quantity), ' unitCode="C62"'),
      money("cbc:LineExtensionAmount", line.qty * line.unit_cents),
      `<cac:Item>${element("cbc:Name", line.text)}<cac:ClassifiedTaxCategory><cbc:ID>O</cbc:ID><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:ClassifiedTaxCategory></cac:Item>`,
      `<cac:Price>${money("cbc:PriceAmount", Math.abs(line.unit_cents))}</cac:Price>`,
      "</cac:InvoiceLine>",
    ].join("\n    ");
  });
  return [
    '<?xml version="1.0" encoding="UTF-8"?>',
    "<!-- Návrh elektronickej faktúry pre účtovníka na kontrolu – nebol odoslaný. -->",
    '<Invoice xmlns="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2" xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2" xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">',
    `  ${element("cbc:CustomizationID", "urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0")}`,
    `  ${element("cbc:ProfileID", "urn:fdc:peppol.eu:2017:poacc:billing:01:1.0")}`,
    `  ${element("cbc:ID", invoice.number)}`,
    `  ${element("cbc:IssueDate", invoice.issued)}`,
    ...(invoice.due === null ? [] : [`  ${element("cbc:DueDate", invoice.due)}`]),
    "  <cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>",
    "  <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>",
    `  ${element("cbc:BuyerReference", input.contract || invoice.number)}`,
    ...(start === "" ? [] : [`  <cac:InvoicePeriod>${element("cbc:StartDate", start)}${element("cbc:EndDate", end)}</cac:InvoicePeriod>`]),
    `  ${party("cac:AccountingSupplierParty", { ...input.supplier, endpoint: `${scheme}:${input.supplier.ico}` })}`,
    `  ${party("cac:AccountingCustomerParty", input.customer)}`,
    `  <cac:PaymentMeans><cbc:PaymentMeansCode>58</cbc:PaymentMeansCode>${element("cbc:PaymentID", variableSymbol(invoice))}<cac:PayeeFinancialAccount>${element("cbc:ID", input.iban.replace(/\s+/g, ""))}</cac:PayeeFinancialAccount></cac:PaymentMeans>`,
    `  <cac:TaxTotal>${money("cbc:TaxAmount", 0)}<cac:TaxSubtotal>${money("cbc:TaxableAmount", total)}${money("cbc:TaxAmount", 0)}<cac:TaxCategory>${TAX_CATEGORY}</cac:TaxCategory></cac:TaxSubtotal></cac:TaxTotal>`,
    `  <cac:LegalMonetaryTotal>${money("cbc:LineExtensionAmount", total)}${money("cbc:TaxExclusiveAmount", total)}${money("cbc:TaxInclusiveAmount", total)}${money("cbc:PayableAmount", total)}</cac:LegalMonetaryTotal>`,
    ...invoiceLines.map((text) => `  ${text}`),
    "</Invoice>",
    "",
  ].join("\n");
}
