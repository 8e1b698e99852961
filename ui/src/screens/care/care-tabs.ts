// The client card's tabs around the notes, each behind its feature switch.
import type { PracticeFacts } from "../../app/practice-facts";
import type { ClientTab } from "../../app/routes";
import type { FeatureId } from "../../practice/settings/features";

export type CareTabId = Extract<ClientTab, "card" | "contacts" | "tasks" | "attachments">;

const CARE_TABS: readonly { id: CareTabId; label: string; feature: FeatureId }[] = [
  { id: "card", label: "Karta", feature: "card.quick" },
  { id: "contacts", label: "Kontakty", feature: "card.contacts" },
  { id: "tasks", label: "Úlohy", feature: "tasks.tasks" },
  { id: "attachments", label: "Prílohy", feature: "card.attachments" },
];

export function careTabs(facts: PracticeFacts): { id: CareTabId; label: string }[] {
  return CARE_TABS.filter((tab) => facts.feature(tab.feature)).map(({ id, label }) => ({ id, label }));
}

export function isCareTab(tab: string): tab is CareTabId {
  return CARE_TABS.some((candidate) => candidate.id === tab);
}
