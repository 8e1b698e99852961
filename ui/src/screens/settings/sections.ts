// The settings sections the program has so far, by pane and section. A
// section without a screen here is not offered, and a pane without any
// stays hidden.
import type { Component } from "svelte";
import VersionSection from "./about/VersionSection.svelte";
import BackupModeSection from "./backups/BackupModeSection.svelte";
import BackupNowSection from "./backups/BackupNowSection.svelte";
import MirrorSection from "./backups/MirrorSection.svelte";
import RestoreCheckSection from "./backups/RestoreCheckSection.svelte";
import ReadabilitySection from "./appearance/ReadabilitySection.svelte";
import ThemeSection from "./appearance/ThemeSection.svelte";
import HoursSection from "./calendar/HoursSection.svelte";
import NamesSection from "./calendar/NamesSection.svelte";
import ReservedSection from "./calendar/ReservedSection.svelte";
import WorkplacesSection from "./calendar/WorkplacesSection.svelte";
import CardOpenSection from "./care/CardOpenSection.svelte";
import CardSection from "./care/CardSection.svelte";
import DictationSection from "./care/DictationSection.svelte";
import ExtrasSection from "./care/ExtrasSection.svelte";
import OutlinesSection from "./care/OutlinesSection.svelte";
import ShortcutsSection from "./care/ShortcutsSection.svelte";
import HandoverSection from "./leaving/HandoverSection.svelte";
import LeaveSection from "../leave/LeaveSection.svelte";
import AccountantSettingsSection from "./money/AccountantSettingsSection.svelte";
import InvoiceSettingsSection from "./money/InvoiceSettingsSection.svelte";
import VoucherSettingsSection from "./money/VoucherSettingsSection.svelte";
import DiscountGroupsSection from "../money/DiscountGroupsSection.svelte";
import PayerSection from "../money/PayerSection.svelte";
import PriceListSection from "../money/PriceListSection.svelte";
import CatalogSection from "./practice/CatalogSection.svelte";
import DiskSection from "./security/DiskSection.svelte";
import HelloSection from "./security/HelloSection.svelte";
import LockSection from "./security/LockSection.svelte";
import PasswordSection from "./security/PasswordSection.svelte";
import RecoverySection from "./security/RecoverySection.svelte";
import StrictSection from "./security/StrictSection.svelte";
import TrustedSection from "./security/TrustedSection.svelte";
import SchoolsSection from "../school/SchoolsSection.svelte";
import ChamberSection from "./duties/ChamberSection.svelte";
import DutyRemindersSection from "./duties/DutyRemindersSection.svelte";
import EducationSection from "./duties/EducationSection.svelte";
import InsuranceSection from "./duties/InsuranceSection.svelte";
import ReportsSection from "./duties/ReportsSection.svelte";
import GdprSection from "./documents/GdprSection.svelte";
import InspectionStart from "../records/InspectionStart.svelte";
import ReadinessList from "../records/ReadinessList.svelte";
import ContactsSection from "../documents/ContactsSection.svelte";
import LetterheadSection from "../documents/LetterheadSection.svelte";
import TemplatesSection from "../documents/TemplatesSection.svelte";

const SECTIONS: Readonly<Record<string, Readonly<Record<string, Component>>>> = {
  practice: { catalog: CatalogSection },
  schools: { schools: SchoolsSection },
  care: {
    notetemplates: OutlinesSection,
    dictation: DictationSection,
    extras: ExtrasSection,
    shortcuts: ShortcutsSection,
    card: CardSection,
    cardopen: CardOpenSection,
  },
  calendar: { hours: HoursSection, reserved: ReservedSection, workplaces: WorkplacesSection, calnames: NamesSection },
  security: {
    password: PasswordSection,
    recovery: RecoverySection,
    disk: DiskSection,
    lock: LockSection,
    trusted: TrustedSection,
    hello: HelloSection,
    strict: StrictSection,
  },
  backups: { backupmode: BackupModeSection, "backup-now": BackupNowSection, mirror: MirrorSection, restorecheck: RestoreCheckSection },
  leaving: { leavepackage: LeaveSection, handover: HandoverSection },
  money: {
    prices: PriceListSection,
    invoices: InvoiceSettingsSection,
    vouchers: VoucherSettingsSection,
    discounts: DiscountGroupsSection,
    payers: PayerSection,
    accountant: AccountantSettingsSection,
  },
  appearance: { theme: ThemeSection, readability: ReadabilitySection },
  about: { version: VersionSection },
  duties: {
    reports: ReportsSection,
    chamber: ChamberSection,
    insurance: InsuranceSection,
    education: EducationSection,
    "duty-reminders": DutyRemindersSection,
    readiness: ReadinessList,
    "inspection-mode": InspectionStart,
  },
  documents: { letterhead: LetterheadSection, doctemplates: TemplatesSection, contacts: ContactsSection, gdpr: GdprSection },
};

export function sectionComponent(pane: string, section: string): Component | null {
  return SECTIONS[pane]?.[section] ?? null;
}
