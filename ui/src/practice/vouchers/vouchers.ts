// Gift vouchers: sold on a document, looked up by code, redeemed against the
// lines of a document, blocked, cancelled, extended.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import { isDate } from "../local-time";
import { slovakDate } from "../calendar/wall-time";
import { csvTable } from "../exports/csv";
import { commaDecimal, euro, isWhole } from "../money/amounts";
import type { Invoices, IssueInput } from "../money/invoices";
import type { InvoiceRow } from "../money/invoice-rows";
import { linesTotal, type InvoiceLine } from "../money/lines";
import { isEmail } from "../money/money-settings";
import type { PriceList } from "../money/price-list";
import { moneySettings, requirePrivate, sessionsWord, type MoneyScope } from "../money/scope";
import { attemptsOf, failed, waitMessage } from "./attempts";
import { newCode, readCode, shownCode } from "./voucher-code";
import { addMonths, leftOn, stateOf, STATE_LABELS, USE_COLUMNS, VOUCHER_COLUMNS, type VoucherKind, type VoucherRow, type VoucherState, type VoucherUseRow } from "./voucher-rows";
import { voucherTexts } from "./texts";

export interface Voucher extends VoucherRow {
  readonly left: number;
  readonly state: VoucherState;
}

export interface SellInput {
  readonly kind: VoucherKind;
  readonly value_cents?: number;
  readonly sessions?: number;
  readonly item_id?: string;
  readonly price_cents?: number;
  readonly valid_until?: string;
  readonly buyer?: string;
  readonly buyer_email?: string;
  readonly recipient?: string;
  readonly note?: string;
  /** A code printed in advance; otherwise a fresh one. */
  readonly code?: string;
  readonly method?: IssueInput["method"];
  readonly paid?: boolean;
}

export interface Redemption {
  readonly code: string;
  readonly lines: readonly InvoiceLine[];
  readonly clientId?: string | null;
  readonly appointmentId?: string | null;
  readonly payerName: string;
  readonly payerAddress?: string;
  readonly method?: IssueInput["method"];
  readonly paid?: boolean;
}

export interface Preview {
  readonly voucher: Voucher;
  readonly credit_cents: number;
  readonly sessions: number;
  readonly remaining_cents: number;
}

const CODE_TRIES = 20;

export class Vouchers {
  constructor(
    private readonly scope: MoneyScope,
    private readonly invoices: Invoices,
    private readonly prices: PriceList,
  ) {}

  async list(db: Connection = this.scope.db): Promise<Voucher[]> {
    const rows = await db.all<VoucherRow>(`SELECT ${VOUCHER_COLUMNS} FROM vouchers ORDER BY issued DESC, code`);
    const uses = await db.all<VoucherUseRow>(`SELECT ${USE_COLUMNS} FROM voucher_uses ORDER BY id`);
    return rows.map((row) => this.withState(row, uses));
  }

  async get(id: string, db: Connection = this.scope.db): Promise<Voucher | null> {
    const [row] = await db.all<VoucherRow>(`SELECT ${VOUCHER_COLUMNS} FROM vouchers WHERE id = ?`, [id]);
    if (row === undefined) return null;
    return this.withState(row, await this.useOf(id, db));
  }

  useOf(voucherId: string, db: Connection = this.scope.db): Promise<VoucherUseRow[]> {
    return db.all<VoucherUseRow>(`SELECT ${USE_COLUMNS} FROM voucher_uses WHERE voucher_id = ? ORDER BY id`, [voucherId]);
  }

  /** Looks a typed code up, slowing down a run of codes that no voucher has. */
  async byCode(typed: string): Promise<Voucher> {
    const now = this.scope.clock.now().getTime();
    const attempts = attemptsOf(await this.storedAttempts());
    const wait = waitMessage(attempts, now);
    if (wait !== null) throw new FieldError("code", wait);
    const code = readCode(typed);
    const [row] = await this.scope.db.all<{ id: string }>("SELECT id FROM vouchers WHERE code = ?", [code]);
    if (row === undefined) {
      const next = failed(attempts, now);
      await this.storeAttempts(JSON.stringify(next));
      await this.scope.log("voucher.attempt", null, code.slice(0, 4));
      throw new FieldError("code", waitMessage(next, now) ?? voucherTexts.notFound);
    }
    if (attempts.fails > 0) await this.storeAttempts("");
    return (await this.get(row.id))!;
  }

  async sell(input: SellInput): Promise<{ voucher: Voucher; invoice: InvoiceRow }> {
    requirePrivate(this.scope);
    const issued = this.scope.today();
    const { value, sessions, item } = await this.checkedWorth(input);
    const price = input.price_cents ?? (input.kind === "amount" ? value : sessions * (item?.price_cents ?? 0));
    if (!isWhole(price, 1, 1_000_000)) throw new FieldError("price_cents", voucherTexts.price);
    const validUntil = input.valid_until ?? addMonths(issued, moneySettings(this.scope).voucher_months);
    if (!isDate(validUntil) || validUntil <= issued) throw new FieldError("valid_until", voucherTexts.validity);
    const email = (input.buyer_email ?? "").trim();
    if (email !== "" && !isEmail(email)) throw new FieldError("buyer_email", voucherTexts.buyerEmail);
    const id = ulid(this.scope.clock);
    return transaction(this.scope.db, async (tx) => {
      const code = await this.freshCode(tx, input.code);
      const worth = input.kind === "amount" ? euro(value) : `${sessions} ${sessionsWord(this.scope, sessions)}`;
      const text = `Darčeková poukážka ${shownCode(code)} – ${worth}${item === null ? "" : ` (${item.name})`}`;
      const buyer = (input.buyer ?? "").trim();
      const invoice = await this.invoices.issue(
        { payerName: buyer || voucherTexts.defaultBuyer, lines: [{ text, qty: 1, unit_cents: price }], method: input.method ?? "transfer", paid: input.paid ?? false },
        tx,
      );
      await tx.run(
        `INSERT INTO vouchers (id, code, kind, value_cents, sessions, item_id, item_name, price_cents, issued, valid_until, buyer, buyer_email, recipient, note, invoice_id, created_at)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
        [id, code, input.kind, value, sessions, item?.id ?? null, item?.name ?? "", price, issued, validUntil, buyer, email, (input.recipient ?? "").trim(), (input.note ?? "").trim(), invoice.id, this.scope.stamp()],
      );
      await this.scope.log("voucher.sell", null, `${code} · ${worth} · doklad ${invoice.number}`, tx);
      return { voucher: (await this.get(id, tx))!, invoice };
    });
  }

  /** What the voucher would take off the lines, without writing anything. */
  async preview(code: string, lines: readonly InvoiceLine[], appointmentId: string | null = null, db: Connection = this.scope.db): Promise<Preview> {
    const voucher = await this.usable(code, appointmentId, db);
    const total = linesTotal(lines);
    if (total <= 0) throw new FieldError("items", voucherTexts.noTotal);
    if (voucher.kind === "amount") {
      const credit = Math.min(voucher.left, total);
      return { voucher, credit_cents: credit, sessions: 0, remaining_cents: total - credit };
    }
    const first = lines.find((line) => line.qty > 0 && line.unit_cents > 0);
    const credit = Math.min(first?.unit_cents ?? 0, total);
    return { voucher, credit_cents: credit, sessions: 1, remaining_cents: total - credit };
  }

  /** Credits the voucher; a document is issued for what remains to pay (null when nothing does). */
  async redeem(redemption: Redemption): Promise<{ invoice: InvoiceRow | null; left: number }> {
    requirePrivate(this.scope);
    return transaction(this.scope.db, async (tx) => {
      const preview = await this.preview(redemption.code, redemption.lines, redemption.appointmentId ?? null, tx);
      const { voucher } = preview;
      let invoice: InvoiceRow | null = null;
      if (preview.remaining_cents > 0) {
        invoice = await this.invoices.issue(
          {
            clientId: redemption.clientId ?? null,
            appointmentId: redemption.appointmentId ?? null,
            payerName: redemption.payerName,
            payerAddress: redemption.payerAddress,
            lines: [...redemption.lines, { text: voucherTexts.creditLine(shownCode(voucher.code)), qty: 1, unit_cents: -preview.credit_cents }],
            method: redemption.method ?? "transfer",
            paid: redemption.paid ?? false,
          },
          tx,
        );
      }
      await tx.run(
        "INSERT INTO voucher_uses (voucher_id, used_on, amount_cents, sessions, appointment_id, invoice_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        [voucher.id, this.scope.today(), voucher.kind === "amount" ? preview.credit_cents : 0, preview.sessions, redemption.appointmentId ?? null, invoice?.id ?? null, this.scope.stamp()],
      );
      const left = voucher.left - (voucher.kind === "amount" ? preview.credit_cents : 1);
      const credited = voucher.kind === "amount" ? euro(preview.credit_cents) : `1 ${sessionsWord(this.scope, 1)}`;
      await this.scope.log("voucher.use", redemption.clientId ?? null, `${voucher.code}: ${credited}, zostáva ${this.worth(voucher.kind, left)}${invoice ? ` · doklad ${invoice.number}` : ""}`, tx);
      return { invoice, left };
    });
  }

  async update(id: string, changes: { buyer?: string; buyer_email?: string; recipient?: string; note?: string; valid_until?: string }): Promise<void> {
    requirePrivate(this.scope);
    const voucher = await this.require(id);
    const email = (changes.buyer_email ?? voucher.buyer_email).trim();
    if (email !== "" && !isEmail(email)) throw new FieldError("buyer_email", voucherTexts.buyerEmail);
    const validUntil = changes.valid_until ?? voucher.valid_until;
    if (!isDate(validUntil) || validUntil < voucher.issued) throw new FieldError("valid_until", voucherTexts.validity);
    await transaction(this.scope.db, async (tx) => {
      await tx.run("UPDATE vouchers SET buyer = ?, buyer_email = ?, recipient = ?, note = ?, valid_until = ? WHERE id = ?", [
        (changes.buyer ?? voucher.buyer).trim(), email, (changes.recipient ?? voucher.recipient).trim(), (changes.note ?? voucher.note).trim(), validUntil, id,
      ]);
      if (validUntil !== voucher.valid_until) await this.scope.log("voucher.extend", null, `${voucher.code}: platnosť do ${validUntil}`, tx);
    });
  }

  async block(id: string, reason: string | null): Promise<void> {
    requirePrivate(this.scope);
    const voucher = await this.require(id);
    if (voucher.cancelled) throw new FieldError("voucher", voucherTexts.cancelledNoBlock);
    const blocking = reason !== null;
    const why = (reason ?? "").trim();
    if (blocking && why === "") throw new FieldError("reason", voucherTexts.blockReason);
    await transaction(this.scope.db, async (tx) => {
      await tx.run("UPDATE vouchers SET blocked = ?, reason = ? WHERE id = ?", [blocking ? 1 : 0, why, id]);
      const detail = `${voucher.code}${blocking ? `: ${why}` : ""} · zostatok ${this.worth(voucher.kind, voucher.left)}`;
      await this.scope.log(blocking ? "voucher.block" : "voucher.unblock", null, detail, tx);
    });
  }

  /** Cancels a voucher; one never used takes its sale document with it. */
  async cancelVoucher(id: string, reason: string): Promise<void> {
    requirePrivate(this.scope);
    const voucher = await this.require(id);
    const why = reason.trim();
    if (why === "") throw new FieldError("reason", voucherTexts.cancelReason);
    const unused = (await this.useOf(id)).every((use) => use.cancelled !== 0);
    await transaction(this.scope.db, async (tx) => {
      await tx.run("UPDATE vouchers SET cancelled = 1, reason = ? WHERE id = ?", [why, id]);
      const sale = unused && voucher.invoice_id !== null ? await this.invoices.invoice(voucher.invoice_id, tx) : null;
      if (sale !== null && sale.cancelled === 0) await this.invoices.cancel(sale.id, tx);
      const tail = sale !== null ? " · doklad o predaji stornovaný" : "";
      await this.scope.log("voucher.cancel", null, `${voucher.code}: ${why} · zostatok ${this.worth(voucher.kind, voucher.left)}${tail}`, tx);
    });
  }

  /** Undoes a use that no document credits. */
  async cancelUse(useId: number): Promise<void> {
    requirePrivate(this.scope);
    const [use] = await this.scope.db.all<VoucherUseRow>(`SELECT ${USE_COLUMNS} FROM voucher_uses WHERE id = ?`, [useId]);
    if (use === undefined || use.cancelled) return;
    if (use.invoice_id !== null) throw new FieldError("use", voucherTexts.useOnDocument);
    const voucher = await this.require(use.voucher_id);
    await transaction(this.scope.db, async (tx) => {
      await tx.run("UPDATE voucher_uses SET cancelled = 1 WHERE id = ?", [useId]);
      await this.scope.log("voucher.unuse", null, `${voucher.code}: uplatnenie zrušené`, tx);
    });
  }

  /** Counts and sums per state, for the overview. */
  async summary(): Promise<Record<VoucherState, { count: number; left_cents: number }>> {
    const summary = Object.fromEntries(Object.keys(STATE_LABELS).map((state) => [state, { count: 0, left_cents: 0 }])) as Record<VoucherState, { count: number; left_cents: number }>;
    for (const voucher of await this.list()) {
      summary[voucher.state].count += 1;
      if (voucher.kind === "amount") summary[voucher.state].left_cents += voucher.left;
    }
    return summary;
  }

  async csv(names: boolean): Promise<string> {
    const vouchers = await this.list();
    const uses = await this.scope.db.all<VoucherUseRow>(`SELECT ${USE_COLUMNS} FROM voucher_uses WHERE cancelled = 0`);
    const numbers = new Map((await this.scope.db.all<{ id: string; number: string }>("SELECT id, number FROM invoices")).map((row) => [row.id, row.number]));
    const header = ["Kód", "Predaná", "Doklad", "Druh", "Hodnota", "Cena (€)", "Platná do", "Uplatnené (€)", "Uplatnené sedenia", "Zostatok (€)", "Zostatok sedenia", "Stav", ...(names ? ["Kupujúci", "Obdarovaný"] : [])];
    const rows = vouchers.map((voucher) => {
      const own = uses.filter((use) => use.voucher_id === voucher.id);
      const amount = voucher.kind === "amount";
      return [
        shownCode(voucher.code), voucher.issued, numbers.get(voucher.invoice_id ?? "") ?? "", amount ? "suma" : "sedenia",
        amount ? commaDecimal(voucher.value_cents) : String(voucher.sessions), commaDecimal(voucher.price_cents), voucher.valid_until,
        amount ? commaDecimal(own.reduce((sum, use) => sum + use.amount_cents, 0)) : "", amount ? "" : String(own.reduce((sum, use) => sum + use.sessions, 0)),
        amount ? commaDecimal(voucher.left) : "", amount ? "" : String(voucher.left), STATE_LABELS[voucher.state],
        ...(names ? [voucher.buyer, voucher.recipient] : []),
      ];
    });
    await this.scope.log("export.vouchers", null, `${vouchers.length}`);
    return csvTable(header, rows);
  }

  private withState(row: VoucherRow, uses: readonly VoucherUseRow[]): Voucher {
    const left = leftOn(row, uses);
    return { ...row, left, state: stateOf(row, left, this.scope.today()) };
  }

  private worth(kind: VoucherKind, left: number): string {
    return kind === "amount" ? euro(left) : `${left} ${sessionsWord(this.scope, left)}`;
  }

  private async require(id: string): Promise<Voucher> {
    const voucher = await this.get(id);
    if (voucher === null) throw new FieldError("voucher", voucherTexts.notFound);
    return voucher;
  }

  private async usable(typed: string, appointmentId: string | null, db: Connection): Promise<Voucher> {
    const code = readCode(typed);
    const [row] = await db.all<{ id: string }>("SELECT id FROM vouchers WHERE code = ?", [code]);
    if (row === undefined) throw new FieldError("code", voucherTexts.notFound);
    const voucher = (await this.get(row.id, db))!;
    const shown = shownCode(code);
    if (voucher.state === "cancelled") throw new FieldError("code", voucherTexts.cancelled(shown));
    if (voucher.state === "blocked") throw new FieldError("code", voucherTexts.blocked(shown, voucher.reason));
    if (voucher.state === "used") throw new FieldError("code", voucherTexts.used(shown));
    if (voucher.state === "expired") throw new FieldError("code", voucherTexts.expired(shown, slovakDate(voucher.valid_until)));
    if (appointmentId !== null && (await this.useOf(voucher.id, db)).some((use) => use.cancelled === 0 && use.appointment_id === appointmentId)) {
      throw new FieldError("code", voucherTexts.sameAppointment(shown));
    }
    return voucher;
  }

  private async checkedWorth(input: SellInput) {
    if (input.kind === "amount") {
      if (!isWhole(input.value_cents, 100, 1_000_000)) throw new FieldError("value_cents", voucherTexts.value);
      return { value: input.value_cents, sessions: 0, item: null };
    }
    const sessions = input.sessions;
    if (!isWhole(sessions, 1, 50)) throw new FieldError("sessions", voucherTexts.sessions(this.scope.words.session === "stretnutie" ? "stretnutí" : "sedení"));
    const item = input.item_id === undefined ? null : await this.prices.item(input.item_id);
    if (item === null || item.price_cents === null) throw new FieldError("item_id", voucherTexts.item);
    return { value: 0, sessions, item };
  }

  private async freshCode(tx: Connection, given: string | undefined): Promise<string> {
    const taken = async (code: string) => (await tx.all("SELECT 1 FROM vouchers WHERE code = ?", [code])).length > 0;
    if (given !== undefined) {
      const code = readCode(given);
      if (await taken(code)) throw new FieldError("code", voucherTexts.codeTaken(shownCode(code)));
      return code;
    }
    for (let i = 0; i < CODE_TRIES; i += 1) {
      const code = newCode();
      if (!(await taken(code))) return code;
    }
    throw new FieldError("code", voucherTexts.noUniqueCode);
  }

  private async storedAttempts(): Promise<string> {
    const [row] = await this.scope.db.all<{ value: string }>("SELECT value FROM settings WHERE key = 'voucher_attempts'");
    return row?.value ?? "";
  }

  private async storeAttempts(value: string): Promise<void> {
    await this.scope.db.run("INSERT INTO settings (key, value) VALUES ('voucher_attempts', ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value", [value]);
  }
}
