// The documents companion of a practice: templates with their updates, the
// letterhead images, issuing and the kept copies, the contacts directory,
// and the answer documents of GDPR requests.
import { FieldError } from "../errors";
import { displayName } from "../clients/guardian-input";
import type { GdprRequest, GdprRequests } from "../records/gdpr";
import { assetTexts, checkedImage, isAssetId, type AssetId } from "./assets";
import { Contacts } from "./contacts";
import { Issuing, type Issued } from "./issuing";
import { Templates } from "./templates";
import type { DocumentsScope } from "./values";

export const documentsTexts = {
  noRequest: "Žiadosť sa nenašla.",
};

export class Documents {
  readonly templates: Templates;
  readonly issuing: Issuing;
  readonly contacts: Contacts;

  constructor(
    private readonly scope: DocumentsScope,
    private readonly gdpr: GdprRequests,
  ) {
    this.templates = new Templates(scope);
    this.contacts = new Contacts(scope);
    this.issuing = new Issuing(scope, this.templates, () => this.assets());
  }

  /** The images that are set, by id. */
  async assets(): Promise<Record<string, string>> {
    const rows = await this.scope.db.all<{ id: AssetId; data: string }>("SELECT id, data FROM doc_assets");
    return Object.fromEntries(rows.map((row) => [row.id, row.data]));
  }

  /** Sets an image, or removes it with null. */
  async setAsset(id: string, dataUrl: string | null): Promise<void> {
    this.scope.requireEditable();
    if (!isAssetId(id)) throw new FieldError("id", assetTexts.unknown);
    if (dataUrl === null) {
      await this.scope.db.run("DELETE FROM doc_assets WHERE id = ?", [id]);
    } else {
      const refusal = checkedImage(dataUrl);
      if (refusal !== null) throw new FieldError(id, refusal);
      await this.scope.db.run(
        "INSERT INTO doc_assets (id, data, updated_at) VALUES (?, ?, ?) ON CONFLICT (id) DO UPDATE SET data = excluded.data, updated_at = excluded.updated_at",
        [id, dataUrl, this.scope.stamp()],
      );
    }
    await this.scope.log("document.asset", null, id);
  }

  /** The values an answer document to a GDPR request is filled with; it is addressed to whoever asked. */
  async gdprAnswerValues(requestId: string): Promise<Record<string, string>> {
    const request = await this.gdprRequest(requestId);
    const client = request.client_id === null ? null : await this.scope.clients.client(request.client_id);
    const addressee = client === null ? { "adresat.meno": request.requester } : { "adresat.meno": displayName(client), "adresat.adresa": client.address };
    return { ...this.gdpr.answerValues(request), ...addressee };
  }

  /**
   * Issues the answer to a GDPR request from an answer template: filled from
   * the request, with what the user changed in `extra` (the addressee, the
   * answer's text). A client's request is answered on the client's card.
   */
  async answerGdpr(requestId: string, templateId: string, extra: Readonly<Record<string, string>> = {}): Promise<Issued> {
    const request = await this.gdprRequest(requestId);
    const values = { ...(await this.gdprAnswerValues(requestId)), ...extra };
    return this.issuing.issue({ templateId, clientId: request.client_id, extra: values });
  }

  private async gdprRequest(requestId: string): Promise<GdprRequest> {
    const request = (await this.gdpr.all()).find((row) => row.id === requestId);
    if (request === undefined) throw new FieldError("requestId", documentsTexts.noRequest);
    return request;
  }
}

