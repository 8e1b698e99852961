// The payment QR text checked by decoders that are not ours: Python's lzma
// and zlib, the bysquare package's decoder, and zbarimg reading the drawn code.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { decode } from "bysquare/pay";
import QRCode from "qrcode";
import { describe, expect, it } from "vitest";
import { crc32, isIban, payBySquare, paymentFields, qrAmount } from "../../../src/practice/money/pay-by-square";

const PAYMENT = {
  amount_cents: 4999,
  due: "2026-01-17",
  vs: "20260002",
  note: "Doklad 2026-0002\tčľžť\nÁno",
  iban: "SK31 1200 0000 1987 4263 7541",
  bic: "subaskbx",
};

const FIELDS = ["", "1", "1", "49.99", "EUR", "20260117", "20260002", "", "", "", "Doklad 2026-0002 čľžť Áno", "1", "SK3112000000198742637541", "SUBASKBX", "0", "0"];

const python = (text: string) =>
  JSON.parse(execFileSync("/usr/bin/python3", [new URL("./decode_pay_by_square.py", import.meta.url).pathname], { input: text, encoding: "utf8" }));

describe("PAY by square", () => {
  it("decodes with Python's lzma to exactly the payment fields", () => {
    const text = payBySquare(PAYMENT);
    expect(text).toMatch(/^[0-9A-V]+$/);
    const decoded = python(text);
    const bytes = new TextEncoder().encode(FIELDS.join("\t")).length + 4;
    expect(decoded).toEqual({ header: "0000", length: bytes, decoded: bytes, crc_ok: true, fields: FIELDS });
  });

  it("decodes with the bysquare package to the same payment", () => {
    const model = decode(payBySquare(PAYMENT));
    expect(model.invoiceId).toBeUndefined();
    expect(model.payments).toHaveLength(1);
    expect(model.payments[0]).toMatchObject({
      type: 1,
      amount: 49.99,
      currencyCode: "EUR",
      paymentDueDate: "20260117",
      variableSymbol: "20260002",
      paymentNote: "Doklad 2026-0002 čľžť Áno",
      bankAccounts: [{ iban: "SK3112000000198742637541", bic: "SUBASKBX" }],
    });
  });

  it("survives long and repetitive notes that push the range coder's carries", () => {
    for (const note of ["ÿÿÿÿ".repeat(35), "a".repeat(140), "\u0000\u00ff".repeat(70)]) {
      expect(python(payBySquare({ ...PAYMENT, note })).fields[10]).toBe(note.replace(/\t|\n/g, " ").slice(0, 140));
    }
  });

  it("is drawn as a QR code that zbarimg reads back", async () => {
    const text = payBySquare(PAYMENT);
    const folder = mkdtempSync(join(tmpdir(), "talvoris-qr-"));
    try {
      const file = join(folder, "qr.png");
      writeFileSync(file, await QRCode.toBuffer(text, { errorCorrectionLevel: "M", scale: 6 }));
      expect(execFileSync("zbarimg", ["--raw", "-q", file], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }).trim()).toBe(text);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  it("checks what it is given", () => {
    expect(() => paymentFields({ ...PAYMENT, iban: "SK31 1200 0000 1987 4263 7542" })).toThrow("IBAN nie je platný.");
    expect(() => paymentFields({ ...PAYMENT, vs: "12345678901" })).toThrow("Variabilný symbol má najviac 10 číslic.");
    expect(() => paymentFields({ ...PAYMENT, amount_cents: 0 })).toThrow("Suma musí byť väčšia ako nula.");
    expect(paymentFields({ ...PAYMENT, due: null, note: "x".repeat(200) }).split("\t")[10]).toHaveLength(140);
    expect([qrAmount(5000), qrAmount(4990), qrAmount(4999), qrAmount(5)]).toEqual(["50", "49.9", "49.99", "0.05"]);
    expect([isIban("DE89 3704 0044 0532 0130 00"), isIban("SK31"), isIban("GB82 WEST 1234 5698 7654 32")]).toEqual([true, false, true]);
    expect(crc32(new TextEncoder().encode("123456789"))).toBe(0xcbf43926);
  });
});
