// Templates and issued documents against the real core: issuing with the
// consent-or-basis rule, the sealed copy and its intactness, template
// updates, the centre's information to a school, images and contacts.
import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import { assetTexts } from "../../../src/practice/documents/assets";
import { contactTexts } from "../../../src/practice/documents/contacts";
import { issueTexts } from "../../../src/practice/documents/issuing";
import { templateTexts } from "../../../src/practice/documents/templates";
import { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { practiceHosts, SettableClock } from "../practice-host";

const PNG = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
const SVG = `data:image/svg+xml;base64,${Buffer.from("<svg/>").toString("base64")}`;
const sha256 = (text: string) => createHash("sha256").update(text, "utf8").digest("hex");

async function journal(practice: Practice, action: string): Promise<string[]> {
  return (await practice.db.all<{ detail: string }>("SELECT detail FROM journal WHERE action = ? ORDER BY id", [action])).map((row) => row.detail);
}

describe.skipIf(hostMissing)("documents", () => {
  const start = practiceHosts();

  async function practiceIn(mode: "private" | "school" | "cpp" = "private") {
    const { db, vault } = await start();
    const practice = await Practice.open(db, vault, new SettableClock(new Date(2026, 11, 13, 9, 30)));
    if (mode !== "private") await practice.setMode(mode);
    await practice.saveSettings({ title_before: "Mgr.", first_name: "Eva", last_name: "Horská", licence_no: "PS-123" });
    const client = await practice.clients.create({ first_name: "<img src=x onerror=alert(1)>", last_name: "Ďurčanská", birth_date: "2001-04-05" });
    return { practice, client, db };
  }

  it("issues a confirmation as a sealed copy whose HTML hash is recorded, and escapes the client's name", async () => {
    const { practice, client, db } = await practiceIn();
    const row = await practice.documents.issuing.issue({ templateId: "builtin:confirmation", clientId: client.id, extra: { text: "Trvanie 50 minút." } });
    expect(row).toMatchObject({ client_id: client.id, kind: "confirmation", title: "Potvrdenie o návšteve", recipient: "", issued_at: "2026-12-13T09:30" });

    const [stored] = await db.all<{ sealed: string }>("SELECT sealed FROM issued_docs WHERE id = ?", [row.id]);
    expect(stored!.sealed).not.toContain("Ďurčanská");
    const opened = await practice.documents.issuing.document(row.id);
    expect(opened.intact).toBe(true);
    expect(sha256(opened.html)).toBe(row.sha256);
    expect(opened.text).toContain("**<img src=x onerror=alert(1)> Ďurčanská**");
    expect(opened.html).toContain("&lt;img src=x onerror=alert(1)&gt; Ďurčanská");
    expect(opened.html).not.toContain("<img src=x");
    expect(opened.html).toContain("Mgr. Eva Horská");
    expect(opened.html).toContain("nar. 5. 4. 2001");
    // The copy is sealed as a note of the client under the document's own record id.
    const plain = await practice.sealed.open(practice.db, { table: "clients", id: client.id }, "note", `${row.id}-doc`, stored!.sealed);
    expect(plain.startsWith("talvoris-doc v2\n{\"text\":")).toBe(true);
    expect(await journal(practice, "document.issue")).toEqual(["Potvrdenie o návšteve"]);
  });

  it("refuses to give a client's data to another person without a consent date or a legal basis, in the mode's words", async () => {
    const expected = {
      private:
        "Odovzdať údaje klienta inej osobe sa dá so súhlasom klienta (GDPR) alebo keď to ustanovuje zákon (mlčanlivosť – § 11 zák. 242/2025) – zapíšte dátum súhlasu alebo zákonný dôvod.",
      school: "Odovzdať údaje klienta inej osobe sa dá so súhlasom klienta (mlčanlivosť – § 4 ods. 1 písm. b) zák. 138/2019) – zapíšte dátum súhlasu alebo zákonný dôvod.",
    } as const;
    for (const mode of ["private", "school"] as const) {
      const { practice, client } = await practiceIn(mode);
      // A school's report needs the pupil's consent on the card besides the date of it.
      if (mode === "school") await practice.schoolRecords.saveSchoolConsents(client.id, { report: { value: "yes", on: "2026-12-10", by: "pupil", to: "" }, inform: { value: "yes", on: "2026-12-10", by: "pupil", to: "" } }, null);
      const issue = (more: object) => practice.documents.issuing.issue({ templateId: "builtin:referral", clientId: client.id, ...more });
      await expect(issue({})).rejects.toThrow(expected[mode]);
      await expect(practice.documents.issuing.issue({ templateId: "builtin:confirmation", clientId: client.id, recipient: "zamestnávateľ" })).rejects.toThrow(expected[mode]);
      await expect(issue({ consentOn: "2026-13-01" })).rejects.toThrow(issueTexts.consentDate);
      expect(await practice.documents.issuing.of(client.id)).toEqual([]);

      await issue({ recipient: "MUDr. Kováč", consentOn: "2026-12-10" });
      await issue({ recipient: "súd", basis: "žiadosť súdu" });
    }
    expect(issueTexts.consent("coach")).toBe("Odovzdať údaje klienta inej osobe sa dá so súhlasom klienta – zapíšte dátum súhlasu alebo zákonný dôvod.");
  });

  it("logs the recipient with the consent or the basis", async () => {
    const { practice, client } = await practiceIn();
    await practice.documents.issuing.issue({ templateId: "builtin:referral", clientId: client.id, recipient: "MUDr. Kováč", consentOn: "2026-12-10" });
    await practice.documents.issuing.issue({ templateId: "builtin:referral", clientId: client.id, recipient: "súd", basis: "žiadosť súdu", title: "Odporúčanie" });
    expect(await journal(practice, "document.issue")).toEqual([
      "Odporúčací list k inému odborníkovi → MUDr. Kováč, súhlas 10. 12. 2026",
      "Odporúčanie → súd, žiadosť súdu",
    ]);
    await expect(practice.documents.issuing.issue({ templateId: "builtin:referral", clientId: null, basis: "x" })).rejects.toThrow(issueTexts.fromCard("klienta"));
    await expect(practice.documents.issuing.issue({ templateId: "builtin:nic", clientId: null })).rejects.toThrow(templateTexts.missing);
  });

  it("reads a copy changed outside the program as not intact", async () => {
    const { practice, client, db } = await practiceIn();
    const own = await practice.documents.issuing.issue({ templateId: "builtin:gdpr-record", clientId: null });
    expect((await practice.documents.issuing.document(own.id)).intact).toBe(true);
    const [row] = await db.all<{ sealed: string }>("SELECT sealed FROM issued_docs WHERE id = ?", [own.id]);
    expect(row!.sealed.startsWith("plain:talvoris-doc v2\n")).toBe(true);
    await db.run("UPDATE issued_docs SET sealed = replace(sealed, 'Šifrovaná databáza', 'Nešifrovaná databáza') WHERE id = ?", [own.id]);
    const changed = await practice.documents.issuing.document(own.id);
    expect(changed.html).toContain("Nešifrovaná databáza");
    expect(changed.intact).toBe(false);

    const other = await practice.documents.issuing.issue({ templateId: "builtin:confirmation", clientId: client.id });
    await db.run("UPDATE issued_docs SET sealed = (SELECT sealed FROM issued_docs WHERE id = ?) WHERE id = ?", [own.id, other.id]);
    expect(await practice.documents.issuing.document(other.id)).toMatchObject({ intact: false, html: "" });
  });

  it("previews with the missing labels and the mode's values", async () => {
    const { practice, client } = await practiceIn("school");
    const preview = await practice.documents.issuing.preview("builtin:sch-contract", client.id, { text: "Zvládanie stresu" });
    expect(preview.missing).toEqual(["Trieda žiaka"]);
    expect(preview.text).toContain("**Žiak/žiačka:** <img src=x onerror=alert(1)> Ďurčanská, trieda [Trieda žiaka]");
    expect(preview.template.name).toBe("Poradenský kontrakt");
  });

  it("saves own templates, copies a built-in and offers its newer version", async () => {
    const { practice, db } = await practiceIn();
    const templates = practice.documents.templates;
    await expect(templates.save({ id: "builtin:referral", kind: "referral", name: "x", body: "y" })).rejects.toThrow(templateTexts.builtinReadOnly);
    await expect(templates.save({ kind: "letter", name: " ", body: "y" })).rejects.toThrow(templateTexts.name);
    await expect(templates.save({ kind: "letter", name: "List", body: " \n" })).rejects.toThrow(templateTexts.empty);
    await expect(templates.save({ kind: "letter", name: "List", body: "x".repeat(50_001) })).rejects.toThrow(templateTexts.long);
    const own = await templates.save({ kind: "letter", name: "Áno list", body: "Text" });
    await templates.save({ ...own, name: "Áčko", body: "Iný text" });

    expect(await templates.updates()).toEqual([]);
    const copy = await templates.copyBuiltin("builtin:referral");
    expect(copy.name).toBe("Odporúčací list k inému odborníkovi (moja verzia)");
    expect((await templates.list()).map((template) => template.id).slice(0, 5)).toEqual(
      ["referral", "confirmation", "gdpr-info", "gdpr-record", "gdpr-answer"].map((id) => `builtin:${id}`),
    );
    expect((await templates.list()).slice(5).map((template) => template.name)).toEqual(["Áčko", "Odporúčací list k inému odborníkovi (moja verzia)"]);

    // As if the copy and the seen version came from version 1.
    await db.run("UPDATE doc_templates SET builtin_version = 1, body = 'stará' WHERE id = ?", [copy.id]);
    await db.run("UPDATE doc_seen SET version = 1 WHERE builtin_id IN ('referral', 'gdpr-info')", []);
    const offered = await templates.updates();
    expect(offered.map((update) => [update.builtin.id, update.seen, update.copies.map((row) => row.id)])).toEqual([
      ["referral", 1, [copy.id]],
      ["gdpr-info", 1, []],
    ]);
    const applied = await templates.applyUpdate(copy.id);
    expect(applied.body).toContain("# Odporúčací list");
    await templates.dismissUpdate("gdpr-info");
    expect(await templates.updates()).toEqual([]);
    expect(await journal(practice, "document.template-update")).toEqual([
      "Odporúčací list k inému odborníkovi (moja verzia): verzia 2",
      "Informácie o spracúvaní osobných údajov (čl. 13 GDPR): ponechané",
    ]);
    await templates.archive(own.id);
    expect((await templates.list()).map((template) => template.name)).not.toContain("Áčko");
    expect((await templates.list(true)).map((template) => template.name)).toContain("Áčko");
  });

  it("keeps the centre's information to a school pending until the guardian is told", async () => {
    const { practice, client, db } = await practiceIn("cpp");
    const issuing = practice.documents.issuing;
    const info = await issuing.issue({ templateId: "builtin:cpp-school-info", clientId: client.id, recipient: "ZŠ Hlavná", basis: "§ 130 ods. 8" });
    expect(await journal(practice, "document.school-info")).toEqual([
      "Informácia škole o potrebách dieťaťa (§ 130 ods. 8) → ZŠ Hlavná, vydané 13. 12. 2026 09:30 – treba bezodkladne informovať zákonného zástupcu",
    ]);
    expect((await issuing.guardianPending(client.id)).map((row) => row.id)).toEqual([info.id]);
    await issuing.guardianInformed(info.id, `telefonicky ${"x".repeat(300)}`);
    expect(await issuing.guardianPending(client.id)).toEqual([]);
    const [told] = await journal(practice, "document.guardian-informed");
    expect(told).toBe(`Informácia škole o potrebách dieťaťa (§ 130 ods. 8), vydané 13. 12. 2026 09:30 – telefonicky ${"x".repeat(188)}`);
    expect(await db.all("SELECT 1 FROM issued_docs", [])).toHaveLength(1);
  });

  it("keeps only real PNG, JPEG or WebP images and puts them on the document", async () => {
    const { practice, client } = await practiceIn();
    await expect(practice.documents.setAsset("logo", SVG)).rejects.toThrow(assetTexts.format);
    await expect(practice.documents.setAsset("logo", PNG.replace("png", "jpeg"))).rejects.toThrow(assetTexts.format);
    await expect(practice.documents.setAsset("podpis", PNG)).rejects.toThrow(assetTexts.unknown);
    await practice.documents.setAsset("stamp", PNG);
    expect(await practice.documents.assets()).toEqual({ stamp: PNG });
    const row = await practice.documents.issuing.issue({ templateId: "builtin:confirmation", clientId: client.id });
    expect((await practice.documents.issuing.document(row.id)).html).toContain(`<img class="stamp" src="${PNG}"`);
    await practice.documents.setAsset("stamp", null);
    expect(await practice.documents.assets()).toEqual({});
    expect(await journal(practice, "document.asset")).toEqual(["stamp", "stamp"]);
  });

  it("bills a template's price item to the client with the document, at the client's discount, or issues neither", async () => {
    const { practice, client, db } = await practiceIn();
    const item = await practice.money.prices.saveItem({ name: "Potvrdenie pre zamestnávateľa", kind: "service", price_cents: 2000, valid_from: "2026-01-01" });
    const body = "# Potvrdenie\n\n{{klient.cele_meno}}";
    await expect(practice.documents.templates.save({ kind: "confirmation", name: "S poplatkom", body, price_item: "nic" })).rejects.toThrow("Položka sa v cenníku nenašla.");
    const priced = await practice.documents.templates.save({ kind: "confirmation", name: "S poplatkom", body, price_item: item });
    expect(priced.price_item).toBe(item);
    const group = await practice.money.clients.saveGroup({ name: "Študenti", percent: 25 });
    await practice.money.clients.setClientDiscount(client.id, group);

    const issued = await practice.documents.issuing.issue({ templateId: priced.id, clientId: client.id });
    expect(issued.invoice).toBe("2026-0001");
    const [invoice] = await db.all("SELECT client_id, payer_name, description, amount_cents, method, paid_on FROM invoices", []);
    expect(invoice).toEqual({ client_id: client.id, payer_name: "<img src=x onerror=alert(1)> Ďurčanská", description: "Potvrdenie pre zamestnávateľa", amount_cents: 1500, method: "transfer", paid_on: null });
    const entries = await db.all<{ action: string }>("SELECT action FROM journal WHERE action IN ('document.issue', 'invoice.create') ORDER BY id", []);
    expect(entries.map((entry) => entry.action)).toEqual(["document.issue", "invoice.create"]);
    // A template without a price item, or an item that costs nothing, bills nothing.
    expect((await practice.documents.issuing.issue({ templateId: "builtin:confirmation", clientId: client.id })).invoice).toBeNull();
    await practice.money.prices.setPrice(item, 0, "2026-12-01");
    expect((await practice.documents.issuing.issue({ templateId: priced.id, clientId: client.id })).invoice).toBeNull();

    // A bill that cannot be made takes the document back with it.
    await db.run("DELETE FROM price_rates WHERE item_id = ?", [item]);
    await expect(practice.documents.issuing.issue({ templateId: priced.id, clientId: client.id })).rejects.toThrow("Položka sa v cenníku nenašla.");
    expect(await db.all("SELECT 1 FROM issued_docs", [])).toHaveLength(3);
    expect(await db.all("SELECT 1 FROM invoices", [])).toHaveLength(1);
  });

  it("lets a school's report go only as the pupil's consents allow, unless the law orders it", async () => {
    const { practice, client } = await practiceIn("school");
    await practice.clients.update(client.id, { first_name: client.first_name, last_name: client.last_name, birth_date: client.birth_date, email: "ziak@skola.sk" });
    const issue = (templateId: string, recipient: string, more: object = {}) =>
      practice.documents.issuing.issue({ templateId, clientId: client.id, recipient, consentOn: "2026-12-10", ...more });
    const consents = (report: "yes" | "no" | null, inform: "yes" | "no" | null) =>
      practice.schoolRecords.saveSchoolConsents(
        client.id,
        {
          ...(report === null ? {} : { report: { value: report, on: "2026-12-01", by: "pupil", to: "" } }),
          ...(inform === null ? {} : { inform: { value: inform, on: null, by: "pupil", to: "" } }),
        },
        null,
      );
    await expect(issue("builtin:referral", "")).rejects.toThrow("Súhlas so zaslaním správy nie je v karte zapísaný.");
    await expect(issue("builtin:sch-diag-report", "")).rejects.toThrow("Súhlas so zaslaním správy nie je v karte zapísaný.");
    await consents("no", null);
    await expect(issue("builtin:confirmation", "zamestnávateľ")).rejects.toThrow("Súhlas so zaslaním správy bol odmietnutý (1. 12. 2026).");
    // The adult pupil (born 2001) agreed to the report, not to informing others: only to the pupil's own e-mail.
    await consents("yes", null);
    await expect(issue("builtin:referral", "MUDr. Kováč")).rejects.toThrow("Plnoletý žiak: súhlas s informovaním iných nie je zapísaný a správa nejde na jeho e-mail.");
    await issue("builtin:referral", " Ziak@Skola.sk ");
    await consents("yes", "no");
    await expect(issue("builtin:referral", "MUDr. Kováč")).rejects.toThrow("Plnoletý žiak nesúhlasil s informovaním iných – správa nejde jemu.");
    // Consent forms and support statements are no reports; a legal basis stands instead of the consents.
    await consents("no", "no");
    await issue("builtin:sch-consent-adult", "rodičia");
    await issue("builtin:referral", "súd", { consentOn: null, basis: "žiadosť súdu" });
    await issue("builtin:sch-contract", "");
    expect(await journal(practice, "document.issue")).toHaveLength(4);
  });

  it("answers a GDPR request with a document filled from the request", async () => {
    const { practice } = await practiceIn();
    const request = await practice.gdpr.add({ kind: "access", received_on: "2026-12-01", client_id: null, requester: "Peter Malý" });
    const values = await practice.documents.gdprAnswerValues(request.id);
    const row = await practice.documents.issuing.issue({ templateId: "builtin:gdpr-answer", clientId: null, extra: values });
    const { text } = await practice.documents.issuing.document(row.id);
    expect(text).toContain("**Adresát:** Peter Malý");
    expect(text).toContain("Dňa 1. 12. 2026 som prijal/a vašu žiadosť: prístup k údajom (čl. 15).");
    expect(text).toContain("Žiadosť vybavujem v lehote do 1. 1. 2027.");
    expect(text).toContain("V prílohe vám posielam kópiu osobných údajov");
  });

  it("answers a client's GDPR request on the client's card, addressed to the client, with the answer's text changed", async () => {
    const { practice, client } = await practiceIn();
    await practice.clients.update(client.id, { first_name: client.first_name, last_name: client.last_name, birth_date: client.birth_date, address: "Hlavná 1, Žilina" });
    const request = await practice.gdpr.add({ kind: "rectification", received_on: "2026-01-31", client_id: client.id, requester: "" });
    await practice.gdpr.extend(request.id, "zložitosť");
    expect(await practice.documents.gdprAnswerValues(request.id)).toEqual({
      "ziadost.druh": "oprava (čl. 16)",
      "ziadost.prijata": "31. 1. 2026",
      lehota: "30. 4. 2026",
      text: "Vaše osobné údaje som opravil/a podľa vašej žiadosti.",
      "adresat.meno": "<img src=x onerror=alert(1)> Ďurčanská",
      "adresat.adresa": "Hlavná 1, Žilina",
    });
    const own = await practice.documents.templates.copyBuiltin("builtin:gdpr-answer");
    const row = await practice.documents.answerGdpr(request.id, own.id, { text: "Opravil som <b>adresu</b>." });
    expect(row).toMatchObject({ client_id: client.id, kind: "gdpr-answer", title: "Odpoveď na žiadosť podľa GDPR (moja verzia)", invoice: null });
    const shown = await practice.documents.issuing.document(row.id);
    expect(shown.intact).toBe(true);
    expect(shown.text).toContain("**Adresát:** <img src=x onerror=alert(1)> Ďurčanská\nHlavná 1, Žilina");
    expect(shown.text).toContain("Dňa 31. 1. 2026 som prijal/a vašu žiadosť: oprava (čl. 16).");
    expect(shown.text).toContain("Žiadosť vybavujem v lehote do 30. 4. 2026.");
    expect(shown.html).toContain("Opravil som &lt;b&gt;adresu&lt;/b&gt;.");
    expect(shown.html).not.toContain("<img src=x");
    expect((await practice.documents.issuing.of(client.id)).map((issued) => issued.id)).toEqual([row.id]);
    await expect(practice.documents.answerGdpr("nic", "builtin:gdpr-answer")).rejects.toThrow("Žiadosť sa nenašla.");
  });

  it("keeps contacts with a name or an organisation", async () => {
    const { practice } = await practiceIn();
    const contacts = practice.documents.contacts;
    const blank = { kind: "colleague", title_before: "", first_name: "", last_name: "", title_after: "", organization: "", profession: "", address: "", phone: null, email: "", note: "" };
    await expect(contacts.save(blank)).rejects.toThrow(contactTexts.name);
    await expect(contacts.save({ ...blank, kind: "friend", organization: "x" })).rejects.toThrow(contactTexts.kind);
    const line = await contacts.save({ ...blank, kind: "crisis", organization: "Linka dôvery", phone: " 0800 500 333 " });
    const colleague = await contacts.save({ ...blank, first_name: "Ján", last_name: "Bielik" });
    expect((await contacts.list()).map((row) => row.id)).toEqual([colleague.id, line.id]);
    expect(line.phone).toBe("0800 500 333");
    await contacts.archive(line.id);
    expect((await contacts.list()).map((row) => row.id)).toEqual([colleague.id]);
  });
});
