// HTML pages the program prints or keeps as a copy. Every text from a record
// goes through `escapeHtml`: a client's name, a note or a placeholder value
// is text on the page, never markup.

const ENTITIES: Readonly<Record<string, string>> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" };

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (char) => ENTITIES[char]!);
}

/** The A4 print style every printed page shares. */
export const PRINT_STYLE = `@page { size: A4; margin: 16mm; }
body { font: 13px/1.45 "Segoe UI", "Liberation Sans", Arial, sans-serif; color: #111; margin: 0; }
@media screen { body { margin: 16px 20px; } }
h1, h2 { font-family: Georgia, "Liberation Serif", serif; font-weight: normal; }
h1 { font-size: 20px; margin: 18px 0 10px; }
h2 { font-size: 16px; margin: 14px 0 6px; }
p { margin: 0 0 8px; }
ul { margin: 0 0 8px; padding-left: 20px; }
table { border-collapse: collapse; width: 100%; margin: 0 0 12px; }
th, td { text-align: left; vertical-align: top; padding: 3px 6px; border-bottom: 1px solid #ccc; }
th { border-bottom: 2px solid #333; }
.facts { margin: 0 0 10px; padding: 0; list-style: none; }
.head { display: flex; justify-content: space-between; align-items: flex-start; border-bottom: 1px solid #999; padding-bottom: 8px; margin-bottom: 16px; }
.head .lines { font-size: 12px; line-height: 1.4; }
.head .lines strong { font-size: 14px; }
.head img { height: 70px; }
.signature { margin-top: 32px; width: 240px; margin-left: auto; text-align: center; }
.signature .stamp { max-height: 110px; }
.signature .sign { height: 70px; display: block; margin: 0 auto; }
.signature .space { height: 70px; }
.signature .line { border-top: 1px solid #333; padding-top: 4px; }
.footer { margin-top: 28px; border-top: 1px solid #ccc; padding-top: 6px; font-size: 11px; color: #555; }`;

/** A whole page: the title, the shared style, the body and an optional footer line. */
export function htmlPage(title: string, body: string, footer = ""): string {
  const foot = footer === "" ? "" : `\n<div class="footer">${escapeHtml(footer)}</div>`;
  return `<!DOCTYPE html>
<html lang="sk">
<head>
<meta charset="utf-8">
<title>${escapeHtml(title)}</title>
<style>
${PRINT_STYLE}
</style>
</head>
<body>
${body}${foot}
</body>
</html>
`;
}

/** A page the program prints of its own records (a card, notes), closed by the printing footer. */
export function printedPage(title: string, body: string, date: string, health: boolean): string {
  return htmlPage(title, body, printTexts.footer(date, health));
}

export const printTexts = {
  footer: (date: string, health: boolean) =>
    `Vytlačené ${date} z aplikácie Talvoris. ${health ? "Dôverné – obsahuje údaje o zdraví (zák. 242/2025 Z. z.)." : "Dôverné."}`,
};
