"""Parses a UBL invoice with Python's own XML parser and prints what a
reader of the draft needs, as JSON."""
import json
import sys
import xml.etree.ElementTree as ET

NS = {
    "inv": "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2",
    "cac": "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2",
    "cbc": "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2",
}
root = ET.fromstring(sys.stdin.buffer.read())
text = lambda path: [element.text for element in root.findall(path, NS)]
attr = lambda path, name: [element.get(name) for element in root.findall(path, NS)]
print(json.dumps({
    "root": root.tag,
    "customization": text("cbc:CustomizationID"),
    "profile": text("cbc:ProfileID"),
    "id": text("cbc:ID"),
    "issue": text("cbc:IssueDate"),
    "due": text("cbc:DueDate"),
    "type": text("cbc:InvoiceTypeCode"),
    "currency": text("cbc:DocumentCurrencyCode"),
    "buyer_reference": text("cbc:BuyerReference"),
    "period": text("cac:InvoicePeriod/cbc:StartDate") + text("cac:InvoicePeriod/cbc:EndDate"),
    "customer": text("cac:AccountingCustomerParty/cac:Party/cac:PartyLegalEntity/cbc:RegistrationName"),
    "customer_street": text("cac:AccountingCustomerParty/cac:Party/cac:PostalAddress/cbc:StreetName"),
    "customer_endpoint": text("cac:AccountingCustomerParty/cac:Party/cbc:EndpointID") + attr("cac:AccountingCustomerParty/cac:Party/cbc:EndpointID", "schemeID"),
    "supplier_company": text("cac:AccountingSupplierParty/cac:Party/cac:PartyLegalEntity/cbc:CompanyID"),
    "country": text(".//cac:Country/cbc:IdentificationCode"),
    "payment": text("cac:PaymentMeans/cbc:PaymentMeansCode") + text("cac:PaymentMeans/cbc:PaymentID") + text("cac:PaymentMeans/cac:PayeeFinancialAccount/cbc:ID"),
    "tax": text("cac:TaxTotal/cbc:TaxAmount") + text(".//cac:TaxCategory/cbc:ID") + text(".//cac:TaxCategory/cbc:TaxExemptionReason"),
    "payable": text("cac:LegalMonetaryTotal/cbc:PayableAmount"),
    "lines": [
        [line.find("cbc:InvoicedQuantity", NS).get("unitCode"), line.find("cbc:InvoicedQuantity", NS).text,
         line.find("cbc:LineExtensionAmount", NS).text, line.find("cac:Item/cbc:Name", NS).text, line.find("cac:Price/cbc:PriceAmount", NS).text]
        for line in root.findall("cac:InvoiceLine", NS)
    ],
}, ensure_ascii=False))
