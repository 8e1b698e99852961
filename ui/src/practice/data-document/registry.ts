// The sections of the practice data document in import order: owners before
// what refers to them (clients before notes, appointments before billing),
// so that every row finds its parent inside the import transaction.
import { INVOICES_SECTION, MONEY_SECTION } from "../money/data-section";
import type { DataSection } from "./section";

export const DATA_SECTIONS: readonly DataSection[] = [
  INVOICES_SECTION,
  MONEY_SECTION,
];
