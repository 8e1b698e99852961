// Pages written for printing: an A4 sheet with the program's print style and
// the confidentiality footer. Every value that comes from the records is
// escaped, so a name or a reason never becomes markup.
import { slovakDate } from "../calendar/wall-time";
import { escapeHtml, printedPage } from "../documents/html";

export { escapeHtml };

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

/** A typed text: paragraphs at empty lines, line breaks kept; escaped. */
export function textHtml(text: string): string {
  const paragraphs = text.replace(/\r\n?/g, "\n").split(/\n\s*\n/).filter((paragraph) => paragraph.trim() !== "");
  return paragraphs.map((paragraph) => `<p>${escapeHtml(paragraph.trim()).replace(/\n/g, "<br>")}</p>`).join("\n");
}

/**
 * The whole page under its title. `body` is markup built from the helpers
 * above; `health` marks a page with data about health for the footer.
 */
export function printPage(page: { title: string; body: string; today: string; health: boolean }): string {
  return printedPage(page.title, `<h1>${escapeHtml(page.title)}</h1>\n${page.body}`, slovakDate(page.today), page.health);
}
