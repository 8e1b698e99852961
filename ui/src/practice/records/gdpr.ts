// Data-subject requests under the GDPR: what was asked, by when it must be
// answered (a month, extendable once to three), and how it was closed.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import { isDate } from "../local-time";
import { addMonths, slovakDate } from "./record-dates";
import type { RecordsScope } from "./records-scope";

export const GDPR_KINDS = {
  access: "prístup k údajom (čl. 15)",
  rectification: "oprava (čl. 16)",
  erasure: "výmaz (čl. 17)",
  restriction: "obmedzenie spracúvania (čl. 18)",
  portability: "prenosnosť (čl. 20)",
  objection: "námietka (čl. 21)",
} as const;

export type GdprKind = keyof typeof GDPR_KINDS;

export const GDPR_STATUS_LABELS = { open: "otvorené", done: "vybavené", rejected: "zamietnuté" } as const;

export const gdprTexts = {
  kind: "Neznámy druh žiadosti.",
  received: "Zadajte dátum prijatia.",
  who: "Vyberte klienta alebo zapíšte, kto žiada.",
  once: "Lehota sa dá predĺžiť len raz.",
  missing: "Žiadosť sa nenašla alebo je vybavená.",
  reason: "Uveďte dôvod predĺženia (zložitosť alebo počet žiadostí).",
  extendedLine: (reason: string) => `Predĺžené: ${reason}`,
};

// Standard answers for the answer documents, one per kind.
const ANSWER_TEXTS: Readonly<Record<GdprKind, string>> = {
  access: "V prílohe vám posielam kópiu osobných údajov, ktoré o vás spracúvam, spolu s informáciou o účele, dobe uchovávania a vašich právach.",
  rectification: "Vaše osobné údaje som opravil/a podľa vašej žiadosti.",
  erasure: "Vaše osobné údaje, ktoré zákon neukladá uchovávať, som vymazal/a; o dokumentácii, ktorú treba uchovávať, vás informujem osobitne.",
  restriction: "Spracúvanie vašich osobných údajov som obmedzil/a: údaje len uchovávam a inak ich nepoužívam.",
  portability: "V prílohe vám posielam osobné údaje, ktoré ste mi poskytli, v štruktúrovanom a strojovo čitateľnom formáte.",
  objection: "Vašu námietku som posúdil/a; údaje, ktorých sa týka, ďalej na tento účel nespracúvam, ak to zákon nevyžaduje.",
};

export interface GdprRequest {
  readonly id: string;
  readonly client_id: string | null;
  readonly requester: string;
  readonly kind: GdprKind;
  readonly received_on: string;
  readonly due_on: string;
  readonly extended: number;
  readonly status: "open" | "done" | "rejected";
  readonly closed_on: string | null;
  readonly note: string;
  readonly created_at: string;
}

export interface GdprInput {
  readonly kind: string;
  readonly received_on: string;
  readonly client_id: string | null;
  readonly requester: string;
  readonly note?: string;
}

const COLUMNS = "id, client_id, requester, kind, received_on, due_on, extended, status, closed_on, note, created_at";
const ORDER = "ORDER BY status <> 'open', due_on, received_on DESC";

const isKind = (kind: string): kind is GdprKind => Object.hasOwn(GDPR_KINDS, kind);

export class GdprRequests {
  constructor(private readonly scope: RecordsScope) {}

  /** The open requests, soonest deadline first. */
  async open(): Promise<GdprRequest[]> {
    return this.visible(await this.scope.db.all<GdprRequest>(`SELECT ${COLUMNS} FROM gdpr_requests WHERE status = 'open' ${ORDER}`));
  }

  /** Every request: open ones first, then by deadline, newest received first. */
  async all(): Promise<GdprRequest[]> {
    return this.visible(await this.scope.db.all<GdprRequest>(`SELECT ${COLUMNS} FROM gdpr_requests ${ORDER}`));
  }

  private visible(rows: GdprRequest[]): GdprRequest[] {
    return rows.filter((row) => row.client_id === null || this.scope.isVisible(row.client_id));
  }

  async add(input: GdprInput): Promise<GdprRequest> {
    this.scope.requireEditable();
    if (!isKind(input.kind)) throw new FieldError("kind", gdprTexts.kind);
    if (!isDate(input.received_on)) throw new FieldError("received_on", gdprTexts.received);
    const requester = input.requester.trim();
    if (input.client_id === null && requester === "") throw new FieldError("requester", gdprTexts.who);
    const id = ulid(this.scope.clock);
    const kind = input.kind;
    return transaction(this.scope.db, async (tx) => {
      if (input.client_id !== null) await this.scope.clients.requireClient(tx, input.client_id);
      await tx.run(
        `INSERT INTO gdpr_requests (id, client_id, requester, kind, received_on, due_on, note, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
        [id, input.client_id, requester, kind, input.received_on, addMonths(input.received_on, 1), (input.note ?? "").trim(), this.scope.stamp()],
      );
      await this.scope.log("gdpr.request", input.client_id, GDPR_KINDS[kind], tx);
      const [row] = await tx.all<GdprRequest>(`SELECT ${COLUMNS} FROM gdpr_requests WHERE id = ?`, [id]);
      return row!;
    });
  }

  async extend(id: string, reason: string): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const request = await this.openRequest(tx, id);
      if (request.extended === 1) throw new FieldError("extended", gdprTexts.once);
      const why = reason.trim();
      if (why === "") throw new FieldError("reason", gdprTexts.reason);
      const note = [request.note, gdprTexts.extendedLine(why)].filter((line) => line !== "").join("\n");
      await tx.run("UPDATE gdpr_requests SET due_on = ?, extended = 1, note = ? WHERE id = ?", [addMonths(request.received_on, 3), note, id]);
      await this.scope.log("gdpr.extend", request.client_id, why, tx);
    });
  }

  async close(id: string, status: "done" | "rejected"): Promise<void> {
    this.scope.requireEditable();
    await transaction(this.scope.db, async (tx) => {
      const request = await this.openRequest(tx, id);
      await tx.run("UPDATE gdpr_requests SET status = ?, closed_on = ? WHERE id = ?", [status, this.scope.today(), id]);
      await this.scope.log("gdpr.close", request.client_id, `${GDPR_KINDS[request.kind]}: ${GDPR_STATUS_LABELS[status]}`, tx);
    });
  }

  /** The placeholders an answer document fills from the request. */
  answerValues(request: GdprRequest): Record<string, string> {
    return {
      "ziadost.druh": GDPR_KINDS[request.kind],
      "ziadost.prijata": slovakDate(request.received_on),
      lehota: slovakDate(request.due_on),
      text: ANSWER_TEXTS[request.kind],
    };
  }

  private async openRequest(tx: Connection, id: string): Promise<GdprRequest> {
    const [row] = await tx.all<GdprRequest>(`SELECT ${COLUMNS} FROM gdpr_requests WHERE id = ? AND status = 'open'`, [id]);
    if (row === undefined) throw new FieldError("id", gdprTexts.missing);
    return row;
  }
}
