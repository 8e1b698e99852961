// The Slovak banks' payment QR text (PAY by square) for a transfer: the
// payment fields joined by tabs, prefixed with their CRC-32, compressed as
// raw LZMA1, headed by the type and the length, written in base32hex.
import { FieldError } from "../errors";
import { lzmaLiterals } from "./lzma-literals";
import { moneyTexts } from "./texts";

export interface QrPayment {
  readonly amount_cents: number;
  /** YYYY-MM-DD, or null. */
  readonly due: string | null;
  readonly vs: string;
  readonly note: string;
  readonly iban: string;
  readonly bic: string;
}

const BASE32HEX = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
const MAX_BLOCK = 65_535;
const MAX_NOTE = 140;

/** 2 letters, 2 digits, 10 to 30 letters or digits, and ISO 7064 mod 97 = 1. */
export function isIban(text: string): boolean {
  const iban = text.replace(/\s+/g, "").toUpperCase();
  if (!/^[A-Z]{2}\d{2}[A-Z0-9]{10,30}$/.test(iban)) return false;
  const moved = iban.slice(4) + iban.slice(0, 4);
  let rest = 0;
  for (const char of moved) {
    const value = char >= "A" ? char.charCodeAt(0) - 55 : Number(char);
    rest = (rest * (value > 9 ? 100 : 10) + value) % 97;
  }
  return rest === 1;
}

/** Euros with two decimals, then trailing zeros and a trailing dot dropped: 50, 49.9, 49.99. */
export function qrAmount(cents: number): string {
  return `${Math.floor(cents / 100)}.${String(cents % 100).padStart(2, "0")}`.replace(/0+$/, "").replace(/\.$/, "");
}

export function paymentFields(payment: QrPayment): string {
  if (!Number.isInteger(payment.amount_cents) || payment.amount_cents <= 0) throw new FieldError("amount", moneyTexts.amountPositive);
  const iban = payment.iban.replace(/\s+/g, "").toUpperCase();
  if (!isIban(iban)) throw new FieldError("iban", moneyTexts.ibanInvalid);
  const vs = payment.vs.replace(/\D/g, "");
  if (vs.length > 10) throw new FieldError("vs", moneyTexts.vsTooLong);
  const note = payment.note.replace(/[\t\r\n]/g, " ").slice(0, MAX_NOTE);
  const due = payment.due === null ? "" : payment.due.replaceAll("-", "");
  const bic = payment.bic.trim().toUpperCase().slice(0, 11);
  return ["", "1", "1", qrAmount(payment.amount_cents), "EUR", due, vs, "", "", "", note, "1", iban, bic, "0", "0"].join("\t");
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

export function crc32(bytes: Uint8Array): number {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = CRC_TABLE[(crc ^ byte) & 0xff]! ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

export function base32hex(bytes: Uint8Array): string {
  let text = "";
  let buffer = 0;
  let bits = 0;
  for (const byte of bytes) {
    buffer = ((buffer << 8) | byte) & 0xffff;
    bits += 8;
    while (bits >= 5) {
      text += BASE32HEX[(buffer >>> (bits - 5)) & 31];
      bits -= 5;
    }
  }
  if (bits > 0) text += BASE32HEX[(buffer << (5 - bits)) & 31];
  return text;
}

export function payBySquare(payment: QrPayment): string {
  const fields = new TextEncoder().encode(paymentFields(payment));
  const block = new Uint8Array(4 + fields.length);
  new DataView(block.buffer).setUint32(0, crc32(fields), true);
  block.set(fields, 4);
  if (block.length > MAX_BLOCK) throw new FieldError("note", moneyTexts.qrTooLong);
  const body = lzmaLiterals(block);
  const whole = new Uint8Array(4 + body.length);
  new DataView(whole.buffer).setUint16(2, block.length, true);
  whole.set(body, 4);
  return base32hex(whole);
}
