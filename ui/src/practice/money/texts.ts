// The messages of billing, each next to its name so that code never repeats a literal.

export const moneyTexts = {
  privateOnly: "Peniaze a doklady patria len súkromnej praxi.",
  schoolInvoices: "Doklady v režime Škola nie sú – škola za odbornú starostlivosť neplatí.",
  cppInvoices: "Doklady v kartotéke CPP nie sú – odborná starostlivosť v CPP sa neplatí.",
  noVat: "Poskytovateľ nie je platiteľom DPH.",
  accountantEmail: "E-mail účtovníka nie je platný.",
  // price list
  itemName: "Vyplňte názov položky.",
  itemKind: "Neznámy druh položky.",
  itemMinutes: "Dĺžku zadajte od 0 do 600 minút.",
  itemPersons: "Počet osôb zadajte od 0 do 100.",
  itemSessions: "Balík má 2 až 100 sedení (stretnutí).",
  itemPrice: "Cenu napíšte ako číslo, napr. 55 alebo 55,50.",
  itemFrom: "Zadajte dátum, od ktorého cena platí.",
  itemMissing: "Položka sa v cenníku nenašla.",
  // discounts and payers
  groupName: "Vyplňte názov skupiny.",
  groupPercent: "Zľavu zadajte od 1 do 100 %.",
  payerName: "Vyplňte názov platiteľa.",
  payerIco: "IČO má 8 číslic.",
  payerEmail: "E-mail nie je platný.",
  payerPeppol: "Peppol ID má tvar schéma:identifikátor (napr. 0000:12345678) – údaje vám dá platiteľ.",
  payerSessions: "Počet schválených sedení zadajte od 0 do 500.",
  payerPrice: "Cenu napíšte ako číslo, napr. 55 alebo 55,50.",
  payerNothing: "V tomto období nie sú žiadne sedenia na faktúru.",
  clientPays: "platí klient",
  // packages
  packageMissing: "Balík sa v cenníku nenašiel.",
  // documents
  lineInvalid: "Položka dokladu nie je platná.",
  creditInvalid: "Odpočet poukážky nie je platný.",
  onSiteOnly: "Hotovosť a karta sú vždy platba na mieste.",
  payerRequired: "Vyplňte platiteľa.",
  descriptionRequired: "Vyplňte opis služby.",
  amountPositive: "Suma musí byť väčšia ako nula.",
  methodUnknown: "Neznámy spôsob úhrady.",
  invoiceGone: "Doklad sa nenašiel alebo je stornovaný.",
  alreadyPaid: "Doklad je už uhradený.",
  defaultService: "Psychologické služby",
  // bank
  bankNoHeader:
    "Výpis sa nepodarilo prečítať – v súbore CSV chýba stĺpec s dátumom alebo sumou. Stiahnite z internet bankingu výpis vo formáte CSV.",
  // QR payment
  ibanInvalid: "IBAN nie je platný.",
  vsTooLong: "Variabilný symbol má najviac 10 číslic.",
  qrTooLong: "Údaje na QR platbu sú príliš dlhé – skráťte správu pre príjemcu.",
  qrCaption: "Zaplaťte naskenovaním QR kódu v aplikácii banky (PAY by square).",
} as const;

export const KIND_LABELS = {
  session: "sedenie",
  extension: "doplatok za predĺženie",
  service: "služba bez sedenia",
  package: "balík sedení",
  cancel: "storno poplatok",
} as const;

export const METHOD_LABELS = { transfer: "prevodom", cash: "v hotovosti", card: "kartou" } as const;

export const EVENT_LABELS = {
  created: "vystavený",
  printed: "vytlačený",
  exported: "exportovaný",
  sent: "odoslaný",
  paid: "uhradený",
  cancelled: "stornovaný",
  reminded: "pripomenutá platba",
} as const;

export type InvoiceAction = keyof typeof EVENT_LABELS;
