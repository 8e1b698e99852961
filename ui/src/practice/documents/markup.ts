// The small markup of document templates, read into plain blocks that both
// the HTML page and the PDF writer lay out: "# " and "## " headings, "- "
// list items, **bold** and *italic* runs, paragraphs, and the place of the
// signature block (the line {{podpis}}, or the end when there is none).
// HTML-comment lines are notes for whoever edits the template.

export interface Run {
  readonly text: string;
  readonly bold: boolean;
  readonly italic: boolean;
}

export type Block =
  | { readonly kind: "heading"; readonly level: 1 | 2; readonly runs: readonly Run[] }
  | { readonly kind: "paragraph"; readonly runs: readonly Run[] }
  | { readonly kind: "item"; readonly runs: readonly Run[] }
  | { readonly kind: "signature" };

/** The line that marks the signature block; spaces inside the braces are allowed. */
export const SIGNATURE_LINE = /^\{\{\s*podpis\s*\}\}$/;

const COMMENT_LINE = /^<!--.*-->$/;

export function parseMarkup(text: string): Block[] {
  const blocks: Block[] = [];
  let signed = false;
  for (const raw of text.replace(/\r\n?/g, "\n").split("\n")) {
    const line = raw.trim();
    if (line === "" || COMMENT_LINE.test(line)) continue;
    if (SIGNATURE_LINE.test(line)) {
      // One signature block per document: a second marker is dropped.
      if (!signed) blocks.push({ kind: "signature" });
      signed = true;
    } else if (line.startsWith("## ")) {
      blocks.push({ kind: "heading", level: 2, runs: inlineRuns(line.slice(3).trim()) });
    } else if (line.startsWith("# ")) {
      blocks.push({ kind: "heading", level: 1, runs: inlineRuns(line.slice(2).trim()) });
    } else if (line.startsWith("- ")) {
      blocks.push({ kind: "item", runs: inlineRuns(line.slice(2).trim()) });
    } else {
      blocks.push({ kind: "paragraph", runs: inlineRuns(line) });
    }
  }
  if (!signed) blocks.push({ kind: "signature" });
  return blocks;
}

/** Text between double asterisks is bold, between single ones italic; an unpaired asterisk stays as it is. */
export function inlineRuns(line: string): Run[] {
  const runs: Run[] = [];
  const pattern = /\*\*(.+?)\*\*|\*([^*]+?)\*/g;
  let at = 0;
  for (const match of line.matchAll(pattern)) {
    if (match.index > at) runs.push(...italicRuns(line.slice(at, match.index), false));
    if (match[1] !== undefined) runs.push(...italicRuns(match[1], true));
    else runs.push({ text: match[2]!, bold: false, italic: true });
    at = match.index + match[0].length;
  }
  if (at < line.length) runs.push({ text: line.slice(at), bold: false, italic: false });
  return runs;
}

// Italic inside a bold run; outside one the main pattern already found them.
function italicRuns(text: string, bold: boolean): Run[] {
  if (!bold) return [{ text, bold, italic: false }];
  const runs: Run[] = [];
  let at = 0;
  for (const match of text.matchAll(/\*([^*]+?)\*/g)) {
    if (match.index > at) runs.push({ text: text.slice(at, match.index), bold, italic: false });
    runs.push({ text: match[1]!, bold, italic: true });
    at = match.index + match[0].length;
  }
  if (at < text.length) runs.push({ text: text.slice(at), bold, italic: false });
  return runs;
}

/** The blocks as plain text, for the copy kept beside the HTML and for searching. */
export function plainBlocks(blocks: readonly Block[]): string {
  return blocks
    .filter((block) => block.kind !== "signature")
    .map((block) => {
      const text = (block as { runs: readonly Run[] }).runs.map((run) => run.text).join("");
      return block.kind === "item" ? `– ${text}` : text;
    })
    .join("\n");
}
