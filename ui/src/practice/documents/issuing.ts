// Issuing a document from a template: the client's data goes to another
// person only with a consent date or a legal basis; the issued text and HTML
// are kept as a sealed copy with the HTML's SHA-256, so a copy changed
// outside the program reads as not intact.
import { transaction, type Connection } from "../connection";
import { FieldError } from "../errors";
import { ulid } from "../ids";
import { sha256Hex } from "../journal/append";
import { shownStamp } from "../journal/listing";
import { isDate } from "../local-time";
import { slovakDate } from "../records/record-dates";
import { documentHtml } from "./document-html";
import { copyText, hashedPart, openedCopy, readCopy, storedCopy, type CopyContent } from "./issued-copy";
import { fillTemplate, placeholderLabels, type Filled } from "./placeholders";
import { BUILTIN_PREFIX, templateTexts, type Template, type Templates } from "./templates";
import { isReport, reportRefusal } from "./report-consent";
import { clientValues, letterhead, practiceValues, type DocumentsScope } from "./values";

export const SCHOOL_INFO = "cpp-school-info";
const NOTE_LIMIT = 200;

export const issueTexts = {
  consent: (mode: "private" | "school" | "coach") =>
    "Odovzdať údaje klienta inej osobe sa dá so súhlasom klienta" +
    { private: " (GDPR) alebo keď to ustanovuje zákon (mlčanlivosť – § 11 zák. 242/2025)", school: " (mlčanlivosť – § 4 ods. 1 písm. b) zák. 138/2019)", coach: "" }[mode] +
    " – zapíšte dátum súhlasu alebo zákonný dôvod.",
  consentDate: "Dátum súhlasu nie je platný.",
  fromCard: (genitive: string) => `Tento dokument sa vydáva z karty ${genitive}.`,
  missing: "Dokument sa nenašiel.",
  issued: (title: string, recipient: string, consent: string | null, basis: string) =>
    title + (recipient === "" ? "" : ` → ${recipient}`) + (consent !== null ? `, súhlas ${slovakDate(consent)}` : basis === "" ? "" : `, ${basis}`),
  schoolInfo: (title: string, recipient: string, at: string) =>
    `${title}${recipient === "" ? "" : ` → ${recipient}`}, vydané ${shownStamp(at)} – treba bezodkladne informovať zákonného zástupcu`,
  informed: (title: string, at: string, note: string) => `${title}, vydané ${shownStamp(at)}${note === "" ? "" : ` – ${note}`}`,
  billed: (number: string) => `Poplatok za dokument je na doklade ${number}.`,
  health: "Dôverné – obsahuje údaje o zdraví (zák. 242/2025 Z. z.).",
  confidential: "Dôverné.",
};

export interface IssueInput {
  readonly templateId: string;
  readonly clientId: string | null;
  /** Values typed when issuing: recipient, reason, text, examination parts. */
  readonly extra?: Readonly<Record<string, string>>;
  readonly title?: string;
  readonly recipient?: string;
  readonly basis?: string;
  readonly consentOn?: string | null;
  /** Closes the page with the confidentiality line. */
  readonly confidential?: boolean;
}

export interface IssuedRow {
  readonly id: string;
  readonly client_id: string | null;
  readonly template_id: string;
  readonly kind: string;
  readonly title: string;
  readonly recipient: string;
  readonly basis: string;
  readonly consent_on: string | null;
  readonly sha256: string;
  readonly issued_at: string;
  readonly key_gen: number;
}

export interface IssuedDocument extends CopyContent {
  readonly doc: IssuedRow;
  /** The stored HTML still hashes to what was recorded at issue time. */
  readonly intact: boolean;
}

export interface Preview extends Filled {
  readonly template: Template;
}

export const ISSUED_COLUMNS = "id, client_id, template_id, kind, title, recipient, basis, consent_on, sha256, issued_at, key_gen";

/** Bills a template's price item to the client inside the issue's transaction; the document's number, or null when nothing was billed. */
export type Billing = (tx: Connection, clientId: string, itemId: string) => Promise<string | null>;

export interface Issued extends IssuedRow {
  /** The number of the payment document that billed the template's price item. */
  readonly invoice: string | null;
}

export class Issuing {
  /** How the practice bills a price item; without it a template's price item is not billed. */
  billing: Billing | null = null;

  constructor(
    private readonly scope: DocumentsScope,
    private readonly templates: Templates,
    private readonly assets: () => Promise<Record<string, string>>,
  ) {}

  async values(clientId: string | null, extra: Readonly<Record<string, string>> = {}): Promise<Record<string, string>> {
    const client = clientId === null ? null : await this.scope.clients.requireClient(this.scope.db, clientId);
    return {
      ...practiceValues(this.scope.current, this.scope.today()),
      ...(client === null ? {} : await clientValues(this.scope, client)),
      ...extra,
    };
  }

  async preview(templateId: string, clientId: string | null, extra: Readonly<Record<string, string>> = {}): Promise<Preview> {
    const template = await this.requireTemplate(templateId);
    const filled = fillTemplate(template.body, await this.values(clientId, extra), placeholderLabels(this.scope.words));
    return { ...filled, template };
  }

  async issue(input: IssueInput): Promise<Issued> {
    this.scope.requireEditable();
    const template = await this.requireTemplate(input.templateId);
    if (template.aboutClient && input.clientId === null) throw new FieldError("clientId", issueTexts.fromCard(this.scope.words.one.gen));
    const recipient = (input.recipient ?? "").trim();
    const basis = (input.basis ?? "").trim();
    const consentOn = (input.consentOn ?? "").trim() === "" ? null : input.consentOn!.trim();
    if (consentOn !== null && !isDate(consentOn)) throw new FieldError("consentOn", issueTexts.consentDate);
    const disclosed = input.clientId !== null && (template.kind === "referral" || recipient !== "");
    if (disclosed && consentOn === null && basis === "") throw new FieldError("consentOn", issueTexts.consent(this.consentMode()));
    const builtinId = await this.builtinOf(template);
    // A legal basis stands instead of a consent: the law orders the report, whatever the card says.
    if (this.scope.school && input.clientId !== null && basis === "" && isReport(template.kind, builtinId, recipient)) {
      const refusal = await reportRefusal(this.scope, await this.scope.clients.requireClient(this.scope.db, input.clientId), recipient);
      if (refusal !== null) throw new FieldError("consents", refusal);
    }
    const extra = { ...(input.extra ?? {}), ...(recipient === "" || input.extra?.["adresat.meno"] !== undefined ? {} : { "adresat.meno": recipient }) };
    const filled = fillTemplate(template.body, await this.values(input.clientId, extra), placeholderLabels(this.scope.words));
    const title = (input.title ?? "").trim() || template.name;
    const footer = input.confidential === true ? (this.scope.school || this.scope.coach ? issueTexts.confidential : issueTexts.health) : "";
    const html = documentHtml(title, filled.text, letterhead(this.scope.current, await this.assets()), footer);
    const id = ulid(this.scope.clock);
    const issuedAt = this.scope.stamp();
    const sha256 = await sha256Hex(html);
    const schoolInfo = builtinId === SCHOOL_INFO;
    const invoice = await transaction(this.scope.db, async (tx) => {
      const sealed = await storedCopy(this.scope.sealed, tx, input.clientId, id, copyText({ text: filled.text, html }));
      await tx.run(
        `INSERT INTO issued_docs (id, client_id, template_id, kind, title, recipient, basis, consent_on, sealed, sha256, issued_at, key_gen)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)`,
        [id, input.clientId, template.id, template.kind, title, recipient, basis, consentOn, sealed, sha256, issuedAt],
      );
      await this.scope.log("document.issue", input.clientId, issueTexts.issued(title, recipient, consentOn, basis), tx);
      if (schoolInfo) {
        await this.scope.log("document.school-info", input.clientId, issueTexts.schoolInfo(title, recipient, issuedAt), tx);
      }
      const { billing } = this;
      if (billing === null || input.clientId === null || template.price_item === null) return null;
      return billing(tx, input.clientId, template.price_item);
    });
    return { ...(await this.row(id))!, invoice };
  }

  /** Every issued document the practice may show, newest first. */
  async all(): Promise<IssuedRow[]> {
    const rows = await this.scope.db.all<IssuedRow>(`SELECT ${ISSUED_COLUMNS} FROM issued_docs ORDER BY issued_at DESC, id DESC`);
    return rows.filter((row) => row.client_id === null || this.scope.isVisible(row.client_id));
  }

  /** A client's documents, or with null the practice's own. */
  async of(clientId: string | null): Promise<IssuedRow[]> {
    if (clientId !== null && !this.scope.isVisible(clientId)) return [];
    const where = clientId === null ? "client_id IS NULL" : "client_id = ?";
    return this.scope.db.all<IssuedRow>(`SELECT ${ISSUED_COLUMNS} FROM issued_docs WHERE ${where} ORDER BY issued_at DESC, id DESC`, clientId === null ? [] : [clientId]);
  }

  async document(id: string): Promise<IssuedDocument> {
    const [row] = await this.scope.db.all<IssuedRow & { sealed: string }>(`SELECT ${ISSUED_COLUMNS}, sealed FROM issued_docs WHERE id = ?`, [id]);
    if (row === undefined || (row.client_id !== null && !this.scope.isVisible(row.client_id))) throw new FieldError("id", issueTexts.missing);
    const { sealed, ...doc } = row;
    const copy = await openedCopy(this.scope.sealed, this.scope.db, doc.client_id, doc.id, sealed);
    if (copy === null) return { doc, text: "", html: "", intact: false };
    const content = readCopy(copy);
    return { doc, ...content, intact: (await sha256Hex(hashedPart(content))) === doc.sha256 };
  }

  /** The centre's information to a school whose guardian has not been told yet. */
  async guardianPending(clientId: string): Promise<IssuedRow[]> {
    if (!this.scope.isVisible(clientId)) return [];
    const infos = await this.scope.db.all<IssuedRow>(
      `SELECT ${ISSUED_COLUMNS} FROM issued_docs WHERE client_id = ?
         AND (template_id = ? OR template_id IN (SELECT id FROM doc_templates WHERE builtin_id = ?)) ORDER BY issued_at, id`,
      [clientId, BUILTIN_PREFIX + SCHOOL_INFO, SCHOOL_INFO],
    );
    const told = await this.scope.db.all<{ detail: string }>("SELECT detail FROM journal WHERE action = 'document.guardian-informed' AND client_id = ?", [clientId]);
    return infos.filter((row) => {
      const head = issueTexts.informed(row.title, row.issued_at, "");
      return !told.some((entry) => entry.detail === head || entry.detail.startsWith(`${head} – `));
    });
  }

  async guardianInformed(documentId: string, note = ""): Promise<void> {
    this.scope.requireEditable();
    const row = await this.row(documentId);
    if (row === null || row.client_id === null) throw new FieldError("id", issueTexts.missing);
    const said = note.trim().slice(0, NOTE_LIMIT);
    await this.scope.log("document.guardian-informed", row.client_id, issueTexts.informed(row.title, row.issued_at, said));
  }

  private async row(id: string): Promise<IssuedRow | null> {
    const [row] = await this.scope.db.all<IssuedRow>(`SELECT ${ISSUED_COLUMNS} FROM issued_docs WHERE id = ?`, [id]);
    return row ?? null;
  }

  private async requireTemplate(id: string): Promise<Template> {
    const template = await this.templates.get(id);
    if (template === null) throw new FieldError("templateId", templateTexts.missing);
    return template;
  }

  /** The built-in a template is, or was copied from. */
  private async builtinOf(template: Template): Promise<string | null> {
    if (template.builtin) return template.id.slice(BUILTIN_PREFIX.length);
    const [row] = await this.scope.db.all<{ builtin_id: string | null }>("SELECT builtin_id FROM doc_templates WHERE id = ?", [template.id]);
    return row?.builtin_id ?? null;
  }

  private consentMode(): "private" | "school" | "coach" {
    if (this.scope.school) return "school";
    return this.scope.coach ? "coach" : "private";
  }
}
