// Vouchers and their uses as stored, their state and what is left on them.

export type VoucherKind = "amount" | "sessions";
export type VoucherState = "active" | "used" | "expired" | "blocked" | "cancelled";

export const STATE_LABELS: Readonly<Record<VoucherState, string>> = {
  active: "platná",
  used: "vyčerpaná",
  expired: "po platnosti",
  blocked: "zablokovaná",
  cancelled: "zrušená",
};

export interface VoucherRow {
  readonly id: string;
  readonly code: string;
  readonly kind: VoucherKind;
  readonly value_cents: number;
  readonly sessions: number;
  readonly item_id: string | null;
  readonly item_name: string;
  readonly price_cents: number;
  readonly issued: string;
  readonly valid_until: string;
  readonly buyer: string;
  readonly buyer_email: string;
  readonly recipient: string;
  readonly note: string;
  readonly invoice_id: string | null;
  readonly cancelled: number;
  readonly blocked: number;
  readonly reason: string;
  readonly demo: number;
  readonly created_at: string;
}

export interface VoucherUseRow {
  readonly id: number;
  readonly voucher_id: string;
  readonly used_on: string;
  readonly amount_cents: number;
  readonly sessions: number;
  readonly appointment_id: string | null;
  readonly invoice_id: string | null;
  readonly cancelled: number;
  readonly created_at: string;
}

export const VOUCHER_COLUMNS =
  "id, code, kind, value_cents, sessions, item_id, item_name, price_cents, issued, valid_until, buyer, buyer_email, recipient, note, invoice_id, cancelled, blocked, reason, demo, created_at";

export const USE_COLUMNS = "id, voucher_id, used_on, amount_cents, sessions, appointment_id, invoice_id, cancelled, created_at";

/** Cents for an amount voucher, sessions for a session voucher; never below 0. */
export function leftOn(voucher: VoucherRow, uses: readonly VoucherUseRow[]): number {
  const valid = uses.filter((use) => use.voucher_id === voucher.id && use.cancelled === 0);
  const spent = valid.reduce((sum, use) => sum + (voucher.kind === "amount" ? use.amount_cents : use.sessions), 0);
  return Math.max(0, (voucher.kind === "amount" ? voucher.value_cents : voucher.sessions) - spent);
}

export function stateOf(voucher: VoucherRow, left: number, today: string): VoucherState {
  if (voucher.cancelled) return "cancelled";
  if (voucher.blocked) return "blocked";
  if (left <= 0) return "used";
  if (voucher.valid_until < today) return "expired";
  return "active";
}

/** The same day some months later, clamped to the end of a shorter month. */
export function addMonths(date: string, months: number): string {
  const [year, month, day] = date.split("-").map(Number) as [number, number, number];
  const index = year * 12 + (month - 1) + months;
  const targetYear = Math.floor(index / 12);
  const targetMonth = (index % 12) + 1;
  const last = new Date(Date.UTC(targetYear, targetMonth, 0)).getUTCDate();
  return `${targetYear}-${String(targetMonth).padStart(2, "0")}-${String(Math.min(day, last)).padStart(2, "0")}`;
}
