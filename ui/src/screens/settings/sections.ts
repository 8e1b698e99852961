// The settings sections the program has so far, by pane and section. A
// section without a screen here is not offered, and a pane without any
// stays hidden.
import type { Component } from "svelte";
import VersionSection from "./about/VersionSection.svelte";
import ReadabilitySection from "./appearance/ReadabilitySection.svelte";
import ThemeSection from "./appearance/ThemeSection.svelte";
import HoursSection from "./calendar/HoursSection.svelte";
import NamesSection from "./calendar/NamesSection.svelte";
import ReservedSection from "./calendar/ReservedSection.svelte";
import WorkplacesSection from "./calendar/WorkplacesSection.svelte";
import OutlinesSection from "./care/OutlinesSection.svelte";
import AccountantSettingsSection from "./money/AccountantSettingsSection.svelte";
import InvoiceSettingsSection from "./money/InvoiceSettingsSection.svelte";
import CatalogSection from "./practice/CatalogSection.svelte";
import DiskSection from "./security/DiskSection.svelte";
import HelloSection from "./security/HelloSection.svelte";
import LockSection from "./security/LockSection.svelte";
import PasswordSection from "./security/PasswordSection.svelte";
import RecoverySection from "./security/RecoverySection.svelte";
import StrictSection from "./security/StrictSection.svelte";
import TrustedSection from "./security/TrustedSection.svelte";

const SECTIONS: Readonly<Record<string, Readonly<Record<string, Component>>>> = {
  practice: { catalog: CatalogSection },
  care: { notetemplates: OutlinesSection },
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
  money: { invoices: InvoiceSettingsSection, accountant: AccountantSettingsSection },
  appearance: { theme: ThemeSection, readability: ReadabilitySection },
  about: { version: VersionSection },
};

export function sectionComponent(pane: string, section: string): Component | null {
  return SECTIONS[pane]?.[section] ?? null;
}
