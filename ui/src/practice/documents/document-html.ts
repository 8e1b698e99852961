// A filled template as an HTML page: the practice's letterhead with the logo,
// the blocks of the markup, the signature block with the stamp and the
// signature image, and an optional confidentiality footer.
import { checkedImage } from "./assets";
import { escapeHtml, htmlPage } from "./html";
import { parseMarkup, type Block, type Run } from "./markup";

export interface Letterhead {
  /** Display name, profession with the registration number, address, IČO: the lines that are filled. */
  readonly lines: readonly string[];
  readonly logo: string | null;
  readonly stamp: string | null;
  readonly signature: string | null;
  /** The name under the signature line. */
  readonly signer: string;
}

export function documentHtml(title: string, text: string, letterhead: Letterhead, footer = ""): string {
  const body = [headHtml(letterhead), ...parseMarkup(text).map((block) => blockHtml(block, letterhead))];
  return htmlPage(title, joinLists(body).join("\n"), footer);
}

function headHtml(letterhead: Letterhead): string {
  const [first, ...rest] = letterhead.lines;
  const lines = [first === undefined ? "" : `<strong>${escapeHtml(first)}</strong>`, ...rest.map(escapeHtml)].filter((line) => line !== "");
  return `<div class="head"><div class="lines">${lines.join("<br>")}</div>${imageHtml(letterhead.logo, "logo")}</div>`;
}

function blockHtml(block: Block, letterhead: Letterhead): string {
  switch (block.kind) {
    case "heading":
      return `<h${block.level}>${runsHtml(block.runs)}</h${block.level}>`;
    case "item":
      return `<li>${runsHtml(block.runs)}</li>`;
    case "paragraph":
      return `<p>${runsHtml(block.runs)}</p>`;
    case "signature":
      return signatureHtml(letterhead);
  }
}

function signatureHtml(letterhead: Letterhead): string {
  const stamp = imageHtml(letterhead.stamp, "stamp");
  const sign = letterhead.signature === null ? '<div class="space"></div>' : imageHtml(letterhead.signature, "sign");
  return `<div class="signature">${stamp}${sign}<div class="line">${escapeHtml(letterhead.signer)}</div></div>`;
}

// Only an image the asset check accepts reaches the page: a stored value
// changed behind the program's back cannot become markup.
function imageHtml(dataUrl: string | null, kind: string): string {
  if (dataUrl === null || checkedImage(dataUrl) !== null) return "";
  return `<img class="${kind}" src="${escapeHtml(dataUrl)}" alt="">`;
}

function runsHtml(runs: readonly Run[]): string {
  return runs
    .map((run) => {
      let html = escapeHtml(run.text);
      if (run.italic) html = `<em>${html}</em>`;
      if (run.bold) html = `<strong>${html}</strong>`;
      return html;
    })
    .join("");
}

// Neighbouring list items share one list.
function joinLists(parts: readonly string[]): string[] {
  const joined: string[] = [];
  let open = false;
  for (const part of parts) {
    const item = part.startsWith("<li>");
    if (item && !open) joined.push("<ul>");
    if (!item && open) joined.push("</ul>");
    open = item;
    joined.push(part);
  }
  if (open) joined.push("</ul>");
  return joined;
}
