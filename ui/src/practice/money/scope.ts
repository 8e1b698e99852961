// What billing works with: the practice's scope, its feature switches and
// the settings it keeps itself (the `money` record, the voucher attempts).
import { FieldError } from "../errors";
import type { PracticeScope } from "../scope";
import type { FeatureId } from "../settings/features";
import type { SettingsChanges } from "../settings/defaults";
import { moneySettingsOf, type MoneySettings } from "./money-settings";
import { moneyTexts } from "./texts";

export interface MoneyScope extends PracticeScope {
  featureOn(id: FeatureId): boolean;
  writeSettings(changes: SettingsChanges): Promise<void>;
}

/** Every writing operation of billing opens with this. */
export function requirePrivate(scope: MoneyScope): void {
  if (scope.mode !== "private") throw new FieldError("mode", moneyTexts.privateOnly);
  scope.requireEditable();
}

/** Creating a document says why the mode has none. */
export function requireInvoicing(scope: MoneyScope): void {
  if (scope.mode === "school") throw new FieldError("mode", moneyTexts.schoolInvoices);
  if (scope.mode === "cpp") throw new FieldError("mode", moneyTexts.cppInvoices);
  scope.requireEditable();
}

export function moneySettings(scope: MoneyScope): MoneySettings {
  return moneySettingsOf(scope.current.money);
}

/** "sedenie" or "stretnutie" with the right ending for a count: 1 sedenie, 2 sedenia, 5 sedení. */
export function sessionsWord(scope: MoneyScope, count: number): string {
  const meeting = scope.words.session === "stretnutie";
  if (count === 1) return meeting ? "stretnutie" : "sedenie";
  if (count >= 2 && count <= 4) return meeting ? "stretnutia" : "sedenia";
  return meeting ? "stretnutí" : "sedení";
}

