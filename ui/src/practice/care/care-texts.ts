// What the care items say: field errors, journal details and labels.
export const careTexts = {
  noItem: "Záznam neexistuje.",
  noClient: "Klient neexistuje.",
  pickChannel: "Vyberte spôsob kontaktu.",
  badDate: "Dátum nie je platný.",
  contactKept: "Záznam o kontakte je súčasť dokumentácie – nemaže sa, dá sa opraviť.",
  taskText: "Napíšte úlohu.",
  priority: "Dôležitosť zadajte od 1 do 3.",
  taskDue: "Termín úlohy nie je platný.",
  quickAssigned: "Poznámka už je priradená.",
  journalText: "Napíšte záznam.",
  pauseActive: "Pauza sa dá dať len aktívnemu klientovi.",
  asTask: "ako úloha",
  asNote: "ako poznámka",
};

export const CARD_SECTION_LABELS = {
  reminder: "pripomienka",
  therapy: "terapeutický plán",
  safety: "bezpečnostný plán",
  genogram: "genogram",
} as const;

export const CHANNEL_LABELS = { phone: "telefonát", email: "e-mail", sms: "SMS", other: "iný kontakt" } as const;

export const PRIORITY_LABELS: Readonly<Record<number, string>> = { 1: "bežná", 2: "dôležitá", 3: "naliehavá" };

/** What `care.delete` names for a deleted item; other kinds are named by their code. */
export const DELETED_KIND_LABELS: Readonly<Record<string, string>> = {
  task: "úloha",
  quick: "rýchla poznámka",
  journal: "osobný denník",
};
