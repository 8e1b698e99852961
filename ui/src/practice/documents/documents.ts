// The documents companion of a practice: templates with their updates, the
// letterhead images, issuing and the kept copies, the contacts directory,
// and the answer documents of GDPR requests.
import { FieldError } from "../errors";
import type { GdprRequests } from "../records/gdpr";
import { assetTexts, checkedImage, isAssetId, type AssetId } from "./assets";
import { Contacts } from "./contacts";
import { Issuing } from "./issuing";
import { Templates } from "./templates";
import type { DocumentsScope } from "./values";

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

  /** The values an answer document to a GDPR request is filled with. */
  async gdprAnswerValues(requestId: string): Promise<Record<string, string>> {
    const request = (await this.gdpr.all()).find((row) => row.id === requestId);
    if (request === undefined) throw new FieldError("requestId", "Žiadosť sa nenašla.");
    return { ...this.gdpr.answerValues(request), ...(request.client_id === null ? { "adresat.meno": request.requester } : {}) };
  }
}

