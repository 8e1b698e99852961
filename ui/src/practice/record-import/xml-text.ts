// The text of a Word or OpenDocument body, read by a small scanner rather than
// an XML parser: only the five named entities and character references are
// expanded, a DOCTYPE is passed over unread, and a damaged document still
// gives what text it has.
import { DocumentError } from "./zip-entry";

/** How one document format marks its text, by element names without their prefixes. */
export interface TextMarkup {
  /** Elements whose character data is text. */
  readonly text: ReadonlySet<string>;
  /** Elements that end a line when they close (paragraphs, headings, table cells). */
  readonly lines: ReadonlySet<string>;
  /** Empty elements that stand for a character wherever they are not skipped. */
  readonly characters: ReadonlyMap<string, string>;
  /** Elements whose whole content is not body text (comments, deleted text). */
  readonly skipped: ReadonlySet<string>;
  /** The attribute giving how many times a character element repeats (ODF's text:s c="3"). */
  readonly repeat?: string;
}

export const WORD_MARKUP: TextMarkup = {
  text: new Set(["t"]),
  lines: new Set(["p"]),
  characters: new Map([
    ["tab", "\t"],
    ["br", "\n"],
    ["cr", "\n"],
    ["noBreakHyphen", "-"],
  ]),
  // Paragraph properties hold tab stops, and a drawing's fallback repeats its text.
  skipped: new Set(["del", "moveFrom", "instrText", "delText", "pPr", "Fallback"]),
};

export const OPEN_DOCUMENT_MARKUP: TextMarkup = {
  text: new Set(["p", "h", "span", "a"]),
  lines: new Set(["p", "h"]),
  characters: new Map([
    ["s", " "],
    ["tab", "\t"],
    ["line-break", "\n"],
  ]),
  skipped: new Set(["annotation", "tracked-changes", "note-citation", "bookmark-ref"]),
  repeat: "c",
};

export const xmlTexts = {
  tooDeep: "Dokument je poškodený – jeho časti sú vnorené priveľmi hlboko.",
};

// Real documents nest a few dozen elements deep, tables in tables included.
const MAX_DEPTH = 2000;

const NAMED: Readonly<Record<string, string>> = { lt: "<", gt: ">", amp: "&", quot: '"', apos: "'" };
// A run of spaces is short in a real document; a forged one must not multiply its size.
const MAX_REPEAT = 100;
const MAX_REPEATED_TOTAL = 1_000_000;

function characterOf(reference: string): string {
  const body = reference.slice(1, -1);
  const named = NAMED[body];
  if (named !== undefined) return named;
  const code = body.startsWith("#x") ? Number.parseInt(body.slice(2), 16) : body.startsWith("#") ? Number.parseInt(body.slice(1), 10) : NaN;
  if (!Number.isInteger(code) || code <= 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return reference;
  return String.fromCodePoint(code);
}

/** Character data with its references expanded; an unknown entity stays as written. */
export function unescapeXml(data: string): string {
  return data.replace(/&(?:#x[0-9a-fA-F]{1,6}|#[0-9]{1,7}|[A-Za-z][\w.-]{0,31});/g, characterOf);
}

const localName = (qualified: string) => qualified.slice(qualified.indexOf(":") + 1);

function attribute(tag: string, name: string): string | null {
  const match = new RegExp(`\\s(?:[\\w.-]+:)?${name}\\s*=\\s*(?:"([^"]*)"|'([^']*)')`).exec(tag);
  return match === null ? null : (match[1] ?? match[2] ?? null);
}

/** The lines of text the markup holds, paragraphs and table cells each a line of their own. */
export function xmlText(xml: string, markup: TextMarkup): string {
  const out: string[] = [];
  const open: string[] = [];
  // How many of each element are open: a closing tag of none open is passed over at once.
  const openCount = new Map<string, number>();
  let skipping = 0;
  let textDepth = 0;
  let repeated = 0;
  const push = (name: string) => {
    if (open.length >= MAX_DEPTH) throw new DocumentError(xmlTexts.tooDeep);
    open.push(name);
    openCount.set(name, (openCount.get(name) ?? 0) + 1);
  };
  let at = 0;
  while (at < xml.length) {
    const lt = xml.indexOf("<", at);
    const dataEnd = lt < 0 ? xml.length : lt;
    if (textDepth > 0 && skipping === 0 && dataEnd > at) out.push(unescapeXml(xml.slice(at, dataEnd)));
    if (lt < 0) break;
    if (xml.startsWith("<![CDATA[", lt)) {
      const end = xml.indexOf("]]>", lt + 9);
      const stop = end < 0 ? xml.length : end;
      if (textDepth > 0 && skipping === 0) out.push(xml.slice(lt + 9, stop));
      at = stop + 3;
      continue;
    }
    if (xml.startsWith("<!--", lt)) {
      const end = xml.indexOf("-->", lt + 4);
      at = end < 0 ? xml.length : end + 3;
      continue;
    }
    if (xml.startsWith("<!", lt) || xml.startsWith("<?", lt)) {
      at = skipDeclaration(xml, lt);
      continue;
    }
    const gt = xml.indexOf(">", lt + 1);
    if (gt < 0) break;
    const tag = xml.slice(lt + 1, gt);
    at = gt + 1;
    if (tag.startsWith("/")) {
      const name = localName(tag.slice(1).trim());
      if ((openCount.get(name) ?? 0) === 0) continue;
      for (const closed of open.splice(open.lastIndexOf(name))) {
        openCount.set(closed, openCount.get(closed)! - 1);
        if (markup.skipped.has(closed)) skipping -= 1;
        if (markup.text.has(closed)) textDepth -= 1;
        if (markup.lines.has(closed) && skipping === 0) out.push("\n");
      }
      continue;
    }
    const selfClosing = tag.endsWith("/");
    const name = localName(/^[^\s/]*/.exec(tag)![0]);
    if (name === "") continue;
    const character = markup.characters.get(name);
    if (character !== undefined) {
      if (skipping === 0) {
        const count = repeated < MAX_REPEATED_TOTAL ? repeatCount(tag, markup) : 1;
        repeated += count;
        out.push(character.repeat(count));
      }
      if (!selfClosing) push(name);
      continue;
    }
    if (selfClosing) {
      if (markup.lines.has(name) && skipping === 0) out.push("\n");
      continue;
    }
    push(name);
    if (markup.skipped.has(name)) skipping += 1;
    if (markup.text.has(name)) textDepth += 1;
  }
  return out.join("");
}

function repeatCount(tag: string, markup: TextMarkup): number {
  if (markup.repeat === undefined) return 1;
  const count = Number(attribute(tag, markup.repeat) ?? "1");
  return Number.isInteger(count) && count > 0 ? Math.min(count, MAX_REPEAT) : 1;
}

// A DOCTYPE may hold an internal subset in brackets; none of it is used.
function skipDeclaration(xml: string, start: number): number {
  let depth = 0;
  for (let at = start + 2; at < xml.length; at += 1) {
    const c = xml[at];
    if (c === "[") depth += 1;
    else if (c === "]") depth = Math.max(0, depth - 1);
    else if (c === ">" && depth === 0) return at + 1;
  }
  return xml.length;
}
