// The printed card, note and notes of a client, from rows of the real core:
// the mode's footer, the A4 style, and every name and note text escaped.
import { execFileSync } from "node:child_process";
import { describe, expect, it } from "vitest";
import { noteText } from "../../../src/practice/notes/note-document";
import { cardPrint, notePrint, notesPrint } from "../../../src/practice/exports/print-sources";
import { Practice } from "../../../src/practice/practice";
import { hostMissing } from "../../host";
import { practiceHosts, SettableClock } from "../practice-host";

const HOSTILE = "<img src=x onerror=alert(1)>";
const close = { incomplete: "bez termínu" };

// The elements an independent HTML parser finds in the page: no record may add one.
function elementsOf(html: string): string[] {
  const script = [
    "import sys, html.parser",
    "class P(html.parser.HTMLParser):",
    "  def __init__(self): super().__init__(); self.tags = []",
    "  def handle_starttag(self, tag, attrs): self.tags.append(tag)",
    "p = P(); p.feed(sys.stdin.read()); print(' '.join(sorted(set(p.tags))))",
  ].join("\n");
  return execFileSync("/usr/bin/python3", ["-c", script], { input: html, encoding: "utf8" }).trim().split(" ");
}

const PAGE_ELEMENTS = ["body", "br", "div", "h1", "h2", "head", "html", "li", "meta", "p", "small", "strong", "style", "title", "ul"];

describe.skipIf(hostMissing)("printed records", () => {
  const start = practiceHosts();

  async function practiceIn(mode: "private" | "school" = "private") {
    const { db, vault } = await start();
    const practice = await Practice.open(db, vault, new SettableClock(new Date(2026, 11, 13, 9, 30)));
    if (mode !== "private") await practice.setMode(mode);
    await practice.saveSettings({ title_before: "Mgr.", first_name: "Eva", last_name: "Horská", address: "Hlavná 1 <b>Žilina</b>" });
    const client = await practice.clients.create({
      first_name: HOSTILE,
      last_name: "Ďurčanská",
      birth_date: "2012-06-01",
      guardians: [{ first_name: "Ôsmy", last_name: "Ďurčanský \"&\"", relation: "otec" }],
    });
    return { practice, client };
  }

  it("prints the card with the client's data and appointments, escaped, under the private practice's footer", async () => {
    const { practice, client } = await practiceIn();
    await practice.calendar.appointments.create({ client_id: client.id, start: "2026-12-02T10:00", minutes: 50, kind: "individual", memo: "<script>alert(2)</script>" });
    const job = await cardPrint(practice, client.id);
    expect(job).toMatchObject({ action: "print.card", clientId: client.id, detail: "karta" });
    const html = job.html;
    expect(elementsOf(html)).toEqual(PAGE_ELEMENTS.filter((tag) => !["small", "strong"].includes(tag)));
    expect(html).toContain("<title>Karta klienta – &lt;img src=x onerror=alert(1)&gt; Ďurčanská</title>");
    expect(html).toContain("<h2>Údaje klienta</h2>");
    expect(html).toContain("<li>Meno: &lt;img src=x onerror=alert(1)&gt; Ďurčanská</li>");
    expect(html).toContain("<li>Dátum narodenia: 1. 6. 2012</li>");
    expect(html).toContain("<li>Zákonný zástupca: Ôsmy Ďurčanský &quot;&amp;&quot;, otec</li>");
    expect(html).toContain("<p>Mgr. Eva Horská<br>psychológ<br>Hlavná 1 &lt;b&gt;Žilina&lt;/b&gt;</p>");
    expect(html).toContain("<h2>Termíny (1)</h2>");
    expect(html).toMatch(/<li>2\. 12\. 2026 10:00 · 50 min · .* · naplánované · &lt;script&gt;alert\(2\)&lt;\/script&gt;<\/li>/);
    expect(html).toContain('font: 13px/1.45 "Segoe UI"');
    expect(html).toContain("h1, h2 { font-family: Georgia");
    expect(html).toContain("@page { size: A4; margin: 16mm; }");
    expect(html).toContain('<div class="footer">Vytlačené 13. 12. 2026 z aplikácie Talvoris. Dôverné – obsahuje údaje o zdraví (zák. 242/2025 Z. z.).</div>');
  });

  it("prints the notes oldest first, parts under their labels, corrections below, and markup in them as text", async () => {
    const { practice, client } = await practiceIn("school");
    const first = await practice.notes.save({ client_id: client.id, kind: "anamnesis", date: "2026-11-02", text: "Prvý <b>riadok</b>\ndruhý riadok\n\nnový odsek", finished: true, close });
    await practice.notes.save({ id: first, client_id: client.id, kind: "anamnesis", date: "2026-11-02", text: "Opravený <i>text</i>", finished: true, reason: "preklep <u>", close });
    const structured = noteText({
      template: "vlastna",
      templateName: "Osnova <em>",
      fields: [
        { id: "a", label: "Zakázka <q>", value: "Pokoj & <strong>istota</strong>" },
        { id: "b", label: "Prázdna časť", value: " " },
      ],
      text: "Voľný text <script>x</script>",
    });
    await practice.notes.save({ client_id: client.id, kind: "note", date: "2026-12-01", text: structured, finished: false });

    const job = await notesPrint(practice, client.id);
    expect(job).toMatchObject({ action: "print.notes", clientId: client.id, detail: "2 záznamy" });
    const html = job.html;
    expect(elementsOf(html)).toEqual(PAGE_ELEMENTS.filter((tag) => tag !== "li" && tag !== "ul"));
    expect(html).toContain("<title>Záznamy – &lt;img src=x onerror=alert(1)&gt; Ďurčanská</title>");
    expect(html.indexOf("Prijatie do starostlivosti · 2. 11. 2026")).toBeLessThan(html.indexOf("Záznam · 1. 12. 2026"));
    expect(html).toContain("<p>Opravený &lt;i&gt;text&lt;/i&gt;</p>");
    expect(html).toContain("<p><strong>História opráv (1)</strong></p>");
    expect(html).toMatch(/Znenie 1 · platilo od \d+\. \d+\. 2026 do \d+\. \d+\. 2026 · dôvod opravy: preklep &lt;u&gt;/);
    expect(html).toContain("<p>Prvý &lt;b&gt;riadok&lt;/b&gt;<br>druhý riadok</p>\n<p>nový odsek</p>");
    expect(html).toContain("Osnova &lt;em&gt; · nedokončený");
    expect(html).toContain("<p><strong>Zakázka &lt;q&gt;</strong></p>\n<p>Pokoj &amp; &lt;strong&gt;istota&lt;/strong&gt;</p>");
    expect(html).not.toContain("Prázdna časť");
    expect(html).toContain("<p><strong>Ďalšie poznámky</strong></p>\n<p>Voľný text &lt;script&gt;x&lt;/script&gt;</p>");
    expect(html).toContain('<div class="footer">Vytlačené 13. 12. 2026 z aplikácie Talvoris. Dôverné.</div>');
  });

  it("prints one note as last saved, and says which in the journal's detail", async () => {
    const { practice, client } = await practiceIn();
    const id = await practice.notes.save({ client_id: client.id, kind: "note", date: "2026-12-10", text: "", finished: false });
    const job = await notePrint(practice, id);
    expect(job).toMatchObject({ action: "print.note", clientId: client.id, detail: "Zápis zo sedenia · 10. 12. 2026" });
    expect(job.html).toContain("<h1>Zápis zo sedenia · 10. 12. 2026</h1>");
    expect(job.html).toContain("<li>Meno: &lt;img src=x onerror=alert(1)&gt; Ďurčanská</li>");
    expect(job.html).toContain("<p>(prázdny záznam)</p>");
    await expect(notePrint(practice, "chyba")).rejects.toThrow("Zápis neexistuje.");
    await expect(cardPrint(practice, "chyba")).rejects.toThrow("Klient neexistuje.");
  });
});
