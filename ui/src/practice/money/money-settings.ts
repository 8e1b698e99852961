// The setting `money`: a JSON object whose missing or invalid values take
// their defaults, so an old or damaged value never stops billing.
import { FieldError } from "../errors";
import { moneyTexts } from "./texts";

export type PaymentMethod = "transfer" | "cash" | "card";

export const PAYMENT_METHODS: readonly PaymentMethod[] = ["transfer", "cash", "card"];

export interface MoneySettings {
  readonly due_days: number;
  readonly qr: boolean;
  readonly bic: string;
  readonly accountant_email: string;
  readonly accountant_auto: boolean;
  readonly accountant_names: boolean;
  /** YYYY-MM of the last month sent, or empty. */
  readonly accountant_sent: string;
  readonly email_paid: boolean;
  readonly method: PaymentMethod;
  readonly voucher_months: number;
  readonly voucher_qr: boolean;
}

export const MONEY_DEFAULTS: MoneySettings = {
  due_days: 7,
  qr: true,
  bic: "",
  accountant_email: "",
  accountant_auto: false,
  accountant_names: false,
  accountant_sent: "",
  email_paid: false,
  method: "transfer",
  voucher_months: 12,
  voucher_qr: true,
};

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function isEmail(text: string): boolean {
  return EMAIL.test(text);
}

const whole = (value: unknown, min: number, max: number): value is number =>
  typeof value === "number" && Number.isInteger(value) && value >= min && value <= max;

/** The stored text read leniently: each member that is missing or invalid takes its default. */
export function moneySettingsOf(stored: string): MoneySettings {
  let parsed: unknown;
  try {
    parsed = JSON.parse(stored);
  } catch {
    return MONEY_DEFAULTS;
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return MONEY_DEFAULTS;
  const given = parsed as Record<string, unknown>;
  const flag = (name: keyof MoneySettings) => (typeof given[name] === "boolean" ? (given[name] as boolean) : (MONEY_DEFAULTS[name] as boolean));
  const text = (name: keyof MoneySettings) => (typeof given[name] === "string" ? (given[name] as string) : (MONEY_DEFAULTS[name] as string));
  const sent = text("accountant_sent");
  const method = given["method"];
  return {
    due_days: whole(given["due_days"], 0, 90) ? given["due_days"] : MONEY_DEFAULTS.due_days,
    qr: flag("qr"),
    bic: text("bic"),
    accountant_email: text("accountant_email"),
    accountant_auto: flag("accountant_auto"),
    accountant_names: flag("accountant_names"),
    accountant_sent: /^\d{4}-\d{2}$/.test(sent) ? sent : "",
    email_paid: flag("email_paid"),
    method: PAYMENT_METHODS.includes(method as PaymentMethod) ? (method as PaymentMethod) : MONEY_DEFAULTS.method,
    voucher_months: whole(given["voucher_months"], 1, 60) ? given["voucher_months"] : MONEY_DEFAULTS.voucher_months,
    voucher_qr: flag("voucher_qr"),
  };
}

/** What the user saves: the e-mail is the one value refused instead of defaulted. */
export function checkedMoneySettings(input: Partial<MoneySettings>, current: MoneySettings): MoneySettings {
  const email = (input.accountant_email ?? current.accountant_email).trim();
  if (email !== "" && !isEmail(email)) throw new FieldError("accountant_email", moneyTexts.accountantEmail);
  const merged = moneySettingsOf(JSON.stringify({ ...current, ...input, accountant_email: email, bic: (input.bic ?? current.bic).trim().toUpperCase() }));
  return merged;
}
