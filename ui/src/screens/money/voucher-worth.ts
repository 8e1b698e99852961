// What is left on a voucher, as the voucher screens show it.
import { euro } from "../../practice/money/amounts";
import type { Voucher } from "../../practice/vouchers/vouchers";

export function voucherWorth(voucher: Pick<Voucher, "kind" | "left" | "item_name">): string {
  return voucher.kind === "amount" ? euro(voucher.left) : `${voucher.left} × ${voucher.item_name}`;
}
