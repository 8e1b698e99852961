// Pages written for printing: an A4 sheet with the program's print style and
// the confidentiality footer. Every value that comes from the records is
// escaped, so a name or a reason never becomes markup.
import { slovakDate } from "../calendar/wall-time";

export function escapeHtml(text: string): string {
  return text.replaceAll("&", "&amp;").replaceAll("<", "&lt;").replaceAll(">", "&gt;").replaceAll('"', "&quot;").replaceAll("'", "&#39;");
}

export const printTexts = {
  footer: (date: string, health: boolean) =>
    `Vytlačené ${slovakDate(date)} z aplikácie Talvoris. ${health ? "Dôverné – obsahuje údaje o zdraví (zák. 242/2025 Z. z.)." : "Dôverné."}`,
};

const STYLE = `@page { size: A4; margin: 18mm 16mm; }
body { font: 13px "Segoe UI", sans-serif; color: #000; margin: 0; }
h1, h2 { font-family: Georgia, serif; font-weight: normal; }
h1 { font-size: 20px; margin: 0 0 8px; }
h2 { font-size: 15px; margin: 16px 0 6px; }
table { width: 100%; border-collapse: collapse; }
th, td { text-align: left; vertical-align: top; padding: 3px 6px; border-bottom: 1px solid #999; }
th { border-bottom: 2px solid #000; }
.facts { margin: 0 0 10px; padding: 0; list-style: none; }
footer { margin-top: 18px; font-size: 11px; color: #333; }`;

/** A table with its header; cells are escaped. */
export function tableHtml(header: readonly string[], rows: readonly (readonly (string | number)[])[]): string {
  const cells = (tag: "th" | "td", row: readonly (string | number)[]) => row.map((cell) => `<${tag}>${escapeHtml(String(cell))}</${tag}>`).join("");
  return `<table><thead><tr>${cells("th", header)}</tr></thead><tbody>${rows.map((row) => `<tr>${cells("td", row)}</tr>`).join("")}</tbody></table>`;
}

/** Lines of "label: value" above a table or a text; escaped. */
export function factsHtml(facts: readonly { label: string; value: string }[]): string {
  if (facts.length === 0) return "";
  return `<ul class="facts">${facts.map((fact) => `<li>${escapeHtml(fact.label)}: ${escapeHtml(fact.value)}</li>`).join("")}</ul>`;
}

/**
 * The whole page. `body` is markup built from the helpers above; `health`
 * marks a page with data about health for the footer.
 */
export function printPage(page: { title: string; body: string; today: string; health: boolean }): string {
  return `<!doctype html>
<html lang="sk"><head><meta charset="utf-8"><title>${escapeHtml(page.title)}</title><style>${STYLE}</style></head>
<body><h1>${escapeHtml(page.title)}</h1>
${page.body}
<footer>${escapeHtml(printTexts.footer(page.today, page.health))}</footer>
</body></html>
`;
}
