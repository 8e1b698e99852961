// The pieces of a document that need no database: the markup, filling the
// placeholders, the HTML page and the images it may show.
import { describe, expect, it } from "vitest";
import { checkedImage, assetTexts, ASSET_MAX_LENGTH } from "../../../src/practice/documents/assets";
import { builtinsFor } from "../../../src/practice/documents/builtins";
import { documentHtml, type Letterhead } from "../../../src/practice/documents/document-html";
import { documentFileName } from "../../../src/practice/documents/file-name";
import { printedPage } from "../../../src/practice/documents/html";
import { parseMarkup } from "../../../src/practice/documents/markup";
import { fillTemplate, placeholderLabels } from "../../../src/practice/documents/placeholders";
import { vocabularyOf } from "../../../src/practice/vocabulary";

const PNG = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
const JPEG = `data:image/jpeg;base64,${Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0, 16, 0x4a, 0x46, 0x49, 0x46, 0, 1]).toString("base64")}`;
const WEBP = `data:image/webp;base64,${Buffer.from("RIFF\x24\x00\x00\x00WEBPVP8 ", "latin1").toString("base64")}`;
const SVG = `data:image/svg+xml;base64,${Buffer.from('<svg xmlns="http://www.w3.org/2000/svg" onload="alert(1)"/>').toString("base64")}`;

const labels = placeholderLabels(vocabularyOf("private", false));
const letterhead: Letterhead = { lines: ["Mgr. Eva Horská", "psychológ · reg. č. 123"], logo: null, stamp: null, signature: null, signer: "Mgr. Eva Horská" };

describe("the markup", () => {
  it("reads headings, items, bold and italic runs, drops comments and puts the signature where {{podpis}} stands", () => {
    const blocks = parseMarkup("<!-- pre autora -->\n# Nadpis\n\n## Časť\n- prvá **tučná *a šikmá* spolu**\ntext s *kurzívou* a * hviezdičkou\n{{ podpis }}\nkoniec");
    expect(blocks).toEqual([
      { kind: "heading", level: 1, runs: [{ text: "Nadpis", bold: false, italic: false }] },
      { kind: "heading", level: 2, runs: [{ text: "Časť", bold: false, italic: false }] },
      {
        kind: "item",
        runs: [
          { text: "prvá ", bold: false, italic: false },
          { text: "tučná ", bold: true, italic: false },
          { text: "a šikmá", bold: true, italic: true },
          { text: " spolu", bold: true, italic: false },
        ],
      },
      {
        kind: "paragraph",
        runs: [
          { text: "text s ", bold: false, italic: false },
          { text: "kurzívou", bold: false, italic: true },
          { text: " a * hviezdičkou", bold: false, italic: false },
        ],
      },
      { kind: "signature" },
      { kind: "paragraph", runs: [{ text: "koniec", bold: false, italic: false }] },
    ]);
  });

  it("puts the signature at the end when the text has no place for it, and only once", () => {
    expect(parseMarkup("a").map((block) => block.kind)).toEqual(["paragraph", "signature"]);
    expect(parseMarkup("{{podpis}}\n{{podpis}}").map((block) => block.kind)).toEqual(["signature"]);
  });
});

describe("filling a template", () => {
  it("leaves an empty value as its label in brackets and lists it once as missing", () => {
    const filled = fillTemplate("{{ klient.cele_meno }} – {{dovod}}, {{dovod}}\n{{vlastne}}\n{{podpis}}", { "klient.cele_meno": "  Jana Nová ", dovod: " " }, labels);
    expect(filled.text).toBe("Jana Nová – [Dôvod], [Dôvod]\n{{vlastne}}\n{{podpis}}");
    expect(filled.missing).toEqual(["Dôvod"]);
  });

  it("names the client's placeholders with the mode's noun", () => {
    expect(fillTemplate("{{klient.meno}}", {}, placeholderLabels(vocabularyOf("cpp", false))).missing).toEqual(["Krstné meno dieťaťa"]);
    expect(fillTemplate("{{klient.trieda}}", {}, placeholderLabels(vocabularyOf("school", false))).text).toBe("[Trieda žiaka]");
  });

  it("removes an empty examination line with the heading right above it, and squeezes the blank lines", () => {
    const body = "# Správa\n\n## Anamnéza\n{{vysetrenie.anamneza}}\n\n\n## Záver\n**Záver:** {{vysetrenie.zaver}}\n\n## Výsledky\n{{vysetrenie.casti}}\n";
    const filled = fillTemplate(body, { "vysetrenie.zaver": "V norme." }, labels);
    expect(filled.text).toBe("# Správa\n\n## Záver\n**Záver:** V norme.\n\n## Výsledky\n[Časti vyšetrenia]\n");
    expect(filled.missing).toEqual(["Časti vyšetrenia"]);
  });
});

describe("document images", () => {
  it.each([
    ["PNG", PNG, null],
    ["JPEG", JPEG, null],
    ["WebP", WEBP, null],
    ["SVG with a script", SVG, assetTexts.format],
    ["PNG bytes named JPEG", PNG.replace("image/png", "image/jpeg"), assetTexts.format],
    ["JPEG bytes named PNG", JPEG.replace("image/jpeg", "image/png"), assetTexts.format],
    ["not Base64", "data:image/png;base64,iVBOR\"><script>", assetTexts.format],
    ["a web address", "https://example.org/logo.png", assetTexts.format],
    ["too large", `data:image/png;base64,iVBORw0KGgo${"A".repeat(ASSET_MAX_LENGTH)}`, assetTexts.size],
  ])("%s", (_name, dataUrl, refusal) => {
    expect(checkedImage(dataUrl)).toBe(refusal);
  });
});

describe("the document page", () => {
  it("shows every value as text: a client named like markup stays a name", () => {
    const name = "<img src=x onerror=alert(1)>";
    const filled = fillTemplate("# Potvrdenie pre {{klient.cele_meno}}\n- **{{text}}**", { "klient.cele_meno": name, text: '"><script>alert(2)</script>' }, labels);
    const html = documentHtml(name, filled.text, { ...letterhead, lines: [name], signer: name });
    expect(html).not.toMatch(/<img src=x|<script>alert/);
    expect(html).toContain("<h1>Potvrdenie pre &lt;img src=x onerror=alert(1)&gt;</h1>");
    expect(html).toContain("<title>&lt;img src=x onerror=alert(1)&gt;</title>");
    expect(html).toContain("<ul>\n<li><strong>&quot;&gt;&lt;script&gt;alert(2)&lt;/script&gt;</strong></li>\n</ul>");
  });

  it("carries the logo, the stamp and the signature image, and drops an image that is not one", () => {
    const html = documentHtml("Dokument", "text\n{{podpis}}\nza podpisom", { ...letterhead, logo: PNG, stamp: SVG, signature: JPEG });
    expect(html).toContain(`<img class="logo" src="${PNG}" alt="">`);
    expect(html).not.toContain("svg");
    expect(html).toMatch(/<p>text<\/p>\n<div class="signature"><img class="sign" src="data:image\/jpeg;[^"]*" alt=""><div class="line">Mgr. Eva Horská<\/div><\/div>\n<p>za podpisom<\/p>/);
    expect(documentHtml("D", "text", letterhead)).toContain('<div class="signature"><div class="space"></div><div class="line">Mgr. Eva Horská</div></div>');
    expect(html).toContain("@page { size: A4; margin: 16mm; }");
  });
});

describe("the issued document's file name", () => {
  it.each([
    ["Potvrdenie o návšteve", "potvrdenie-o-navsteve-2026-12-13.html"],
    ["Informácia škole o potrebách dieťaťa (§ 130 ods. 8)", "informacia-skole-o-potrebach-dietata-130-2026-12-13.html"],
    ["Ďurčanský – ľúbostný, ôsmy", "durcansky-lubostny-osmy-2026-12-13.html"],
    ["§§", "dokument-2026-12-13.html"],
  ])("%s", (title, name) => {
    expect(documentFileName(title, "2026-12-13")).toBe(name);
  });
});

describe("printed pages", () => {
  it.each([
    [true, "Vytlačené 13. 12. 2026 z aplikácie Talvoris. Dôverné – obsahuje údaje o zdraví (zák. 242/2025 Z. z.)."],
    [false, "Vytlačené 13. 12. 2026 z aplikácie Talvoris. Dôverné."],
  ])("close with the footer (health data: %s)", (health, footer) => {
    const page = printedPage("Karta <b>", "<p>x</p>", "13. 12. 2026", health);
    expect(page).toContain(`<div class="footer">${footer}</div>`);
    expect(page).toContain("<title>Karta &lt;b&gt;</title>");
    expect(page).toContain('font: 13px/1.45 "Segoe UI"');
  });
});

describe("built-in templates by mode", () => {
  const ids = (mode: "private" | "school" | "cpp", coach = false) => builtinsFor(mode, coach, []).map((builtin) => `${builtin.id}@${builtin.version}`);

  it("offers the common five in private practice, two in coaching, and the mode's own in school and centre", () => {
    expect(ids("private")).toEqual(["referral@2", "confirmation@1", "gdpr-info@2", "gdpr-record@2", "gdpr-answer@1"]);
    expect(ids("private", true)).toEqual(["confirmation@1", "gdpr-answer@1"]);
    expect(ids("school")).toEqual([
      "referral@3", "confirmation@2", "gdpr-info@3", "gdpr-record@3", "gdpr-answer@2",
      "sch-consent-minor@2", "sch-consent-adult@2", "sch-contract@1", "sch-support-statement@3", "sch-diag-report@1",
    ]);
    expect(ids("cpp")).toEqual([
      "referral@3", "confirmation@2", "gdpr-info@3", "gdpr-record@3", "gdpr-answer@2",
      "cpp-diag-report@1", "cpp-support-statement@1", "cpp-progress-report@1", "cpp-school-info@1",
    ]);
  });

  it("rewords the common templates for pupils and children, with the school law's confidentiality", () => {
    const body = (mode: "private" | "school" | "cpp", id: string) => builtinsFor(mode, false, []).find((builtin) => builtin.id === id)!.body;
    expect(body("private", "referral")).toContain("Odporúčam klienta/klientku");
    expect(body("school", "referral")).toContain("Odporúčam žiaka/žiačku");
    expect(body("school", "referral")).toContain("Žiak/žiačka (zákonný zástupca) súhlasí");
    expect(body("school", "referral")).toContain("§ 4 ods. 1 písm. b) zák. 138/2019");
    expect(body("school", "referral")).not.toContain("242/2025");
    expect(body("cpp", "referral")).toContain("Odporúčam dieťa **");
    expect(body("cpp", "gdpr-record")).toContain("Dotknuté osoby: deti,");
    expect(builtinsFor("school", false, ["special"]).find((builtin) => builtin.id === "sch-contract")!.body).not.toContain("psychológ");
    expect(builtinsFor("school", false, ["special"]).find((builtin) => builtin.id === "sch-consent-adult")!.body).toContain("školský špeciálny pedagóg");
  });
});
