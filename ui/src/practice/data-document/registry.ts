// The sections of the practice data document in import order: owners before
// what refers to them (clients before notes, appointments before billing),
// so that every row finds its parent inside the import transaction.
import { agendaSection, calendarSection } from "../calendar/data-section";
import { careSection } from "../care/data-section";
import { clientGroupsSection } from "../client-groups/data-section";
import { clientsSection, guardiansSection } from "../clients/data-section";
import { documentsSection } from "../documents/data-section";
import { attachmentsSection } from "../files/data-section";
import { oldClientMoneySection, oldRecordsSection } from "../generations/data-section";
import { journalSection } from "../journal/data-section";
import { INVOICES_SECTION, MONEY_SECTION } from "../money/data-section";
import { noteClosingsSection, notesSection, noteVersionsSection } from "../notes/data-section";
import { templatesSection } from "../outlines/data-section";
import { educationSection, extractsSection, informationSection, privacyDocumentsSection, registerSection } from "../records/data-section";
import { schoolRequestsSection, schoolsSection, groupsSection, workPlanSection } from "../school/data-section";
import { settingsSection } from "../settings/data-section";
import { restoreRecordSection } from "./restore-record";
import type { DataSection } from "./section";

export const DATA_SECTIONS: readonly DataSection[] = [
  settingsSection,
  clientsSection,
  oldRecordsSection,
  calendarSection,
  notesSection,
  noteClosingsSection,
  extractsSection,
  guardiansSection,
  informationSection,
  noteVersionsSection,
  INVOICES_SECTION,
  journalSection,
  templatesSection,
  schoolsSection,
  groupsSection,
  schoolRequestsSection,
  workPlanSection,
  agendaSection,
  attachmentsSection,
  careSection,
  clientGroupsSection,
  MONEY_SECTION,
  privacyDocumentsSection,
  documentsSection,
  registerSection,
  oldClientMoneySection,
  educationSection,
  restoreRecordSection,
];
