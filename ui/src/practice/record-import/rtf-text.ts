// The text of an RTF document. Bytes written as \'hh are read in the code page
// of their font or of the document (\ansicpg), windows-1250 when it names
// none or one this reader does not know; \uN characters replace the fallback
// bytes after them (\ucN); font tables, pictures, headers and other
// destinations are passed over, and \bin data by its length.
import { DocumentError } from "./zip-entry";

export const rtfTexts = {
  notRtf: "Súbor nie je platný dokument RTF.",
  tooDeep: "Dokument RTF je poškodený – jeho skupiny sú vnorené priveľmi hlboko.",
};

// Word itself reads no deeper; a file of nothing but "{" must not fill the memory.
const MAX_DEPTH = 2000;

const DEFAULT_CODE_PAGE = "windows-1250";

// Windows code pages by number, as TextDecoder names them.
const CODE_PAGES: ReadonlyMap<number, string> = new Map([
  [874, "windows-874"],
  [932, "shift_jis"],
  [936, "gbk"],
  [949, "euc-kr"],
  [950, "big5"],
  [1250, "windows-1250"],
  [1251, "windows-1251"],
  [1252, "windows-1252"],
  [1253, "windows-1253"],
  [1254, "windows-1254"],
  [1255, "windows-1255"],
  [1256, "windows-1256"],
  [1257, "windows-1257"],
  [1258, "windows-1258"],
  [10000, "macintosh"],
  [20866, "koi8-r"],
  [28591, "windows-1252"],
  [28592, "iso-8859-2"],
  [65001, "utf-8"],
]);

// A font's character set (\fcharsetN) names the code page of its bytes; 0 and 1 leave the document's.
const CHARSETS: ReadonlyMap<number, number> = new Map([
  [77, 10000],
  [128, 932],
  [129, 949],
  [134, 936],
  [136, 950],
  [161, 1253],
  [162, 1254],
  [163, 1258],
  [177, 1255],
  [178, 1256],
  [186, 1257],
  [204, 1251],
  [222, 874],
  [238, 1250],
]);

// Destinations whose content is not body text.
const SKIPPED = new Set([
  "fonttbl", "colortbl", "stylesheet", "info", "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator",
  "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf",
  "pict", "object", "objdata", "themedata", "colorschememapping", "datastore", "latentstyles", "xmlnstbl",
  "fldinst", "filetbl", "pgdsctbl", "mmathPr", "private", "template", "bkmkstart", "bkmkend", "nonshppict", "shpinst",
]);

const SYMBOLS: Readonly<Record<string, string>> = {
  par: "\n", line: "\n", sect: "\n", page: "\n", cell: "\n", row: "\n", tab: "\t",
  emdash: "—", endash: "–", bullet: "•", lquote: "‘", rquote: "’", ldblquote: "“", rdblquote: "”",
  emspace: " ", enspace: " ", qmspace: " ",
};

interface GroupState {
  skip: boolean;
  // Fallback characters still to pass over after a \uN.
  uc: number;
  font: number | null;
  inFontTable: boolean;
}

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

const decoders = new Map<string, TextDecoder>();
function decoderFor(label: string): TextDecoder {
  let decoder = decoders.get(label);
  if (decoder === undefined) {
    decoder = new TextDecoder(label);
    decoders.set(label, decoder);
  }
  return decoder;
}

const isLetter = (c: number) => (c >= 0x61 && c <= 0x7a) || (c >= 0x41 && c <= 0x5a);
const isDigit = (c: number) => c >= 0x30 && c <= 0x39;
const hexValue = (c: number) => (isDigit(c) ? c - 0x30 : c >= 0x61 && c <= 0x66 ? c - 0x57 : c >= 0x41 && c <= 0x46 ? c - 0x37 : -1);

class RtfReader {
  private at = 0;
  private readonly out: string[] = [];
  private pending: number[] = [];
  private pendingPage = DEFAULT_CODE_PAGE;
  private documentPage = DEFAULT_CODE_PAGE;
  private readonly fontPages = new Map<number, string>();
  private fontBeingDefined: number | null = null;
  private state: GroupState = { skip: false, uc: 1, font: null, inFontTable: false };
  private readonly stack: GroupState[] = [];
  private toSkip = 0;
  // The group just opened, until its first control word says whether it is a destination.
  private groupStart = false;
  private ignorable = false;

  constructor(private readonly bytes: Uint8Array) {}

  read(): string {
    const b = this.bytes;
    while (this.at < b.length) {
      const c = b[this.at]!;
      if (c === 0x7b) {
        this.at += 1;
        this.flushBytes();
        if (this.stack.length >= MAX_DEPTH) throw new DocumentError(rtfTexts.tooDeep);
        this.stack.push(this.state);
        this.state = { ...this.state };
        this.groupStart = true;
        this.ignorable = false;
        this.toSkip = 0;
        continue;
      }
      if (c === 0x7d) {
        this.at += 1;
        this.flushBytes();
        this.state = this.stack.pop() ?? this.state;
        this.groupStart = false;
        this.toSkip = 0;
        continue;
      }
      if (c === 0x5c) {
        this.control();
        continue;
      }
      this.at += 1;
      this.groupStart = false;
      if (c === 0x0d || c === 0x0a) continue;
      if (this.skipFallback()) continue;
      if (this.state.skip) continue;
      this.text(c === 0x09 ? "\t" : null, c);
    }
    this.flushBytes();
    // A \uN pair spells a character beyond 16 bits; half a pair stands for nothing.
    return this.out.join("").replace(LONE_SURROGATE, "\uFFFD");
  }

  private control(): void {
    const b = this.bytes;
    const next = b[this.at + 1];
    if (next === undefined) {
      this.at += 1;
      return;
    }
    if (!isLetter(next)) {
      this.at += 2;
      this.symbol(next);
      return;
    }
    let end = this.at + 1;
    while (end < b.length && isLetter(b[end]!) && end - this.at <= 32) end += 1;
    const word = String.fromCharCode(...b.subarray(this.at + 1, end));
    let parameter: number | null = null;
    let digitsEnd = end;
    if (b[digitsEnd] === 0x2d && isDigit(b[digitsEnd + 1] ?? 0)) digitsEnd += 1;
    while (digitsEnd < b.length && isDigit(b[digitsEnd]!) && digitsEnd - end < 11) digitsEnd += 1;
    if (digitsEnd > end) parameter = Number(String.fromCharCode(...b.subarray(end, digitsEnd)));
    if (parameter !== null && !Number.isFinite(parameter)) parameter = null;
    this.at = b[digitsEnd] === 0x20 ? digitsEnd + 1 : digitsEnd;
    this.word(word, parameter);
  }

  private symbol(c: number): void {
    const opening = this.groupStart;
    this.groupStart = false;
    if (c === 0x2a) {
      if (opening) this.ignorable = true;
      this.groupStart = opening;
      return;
    }
    if (c === 0x27) {
      const high = hexValue(this.bytes[this.at] ?? 0);
      const low = hexValue(this.bytes[this.at + 1] ?? 0);
      if (high < 0 || low < 0) return;
      this.at += 2;
      if (this.skipFallback() || this.state.skip) return;
      this.byte((high << 4) | low);
      return;
    }
    if (this.skipFallback()) return;
    if (this.state.skip) return;
    if (c === 0x5c || c === 0x7b || c === 0x7d) this.text(null, c);
    else if (c === 0x7e) this.text(" ", 0);
    else if (c === 0x5f) this.text("-", 0);
    else if (c === 0x0a || c === 0x0d) this.text("\n", 0);
  }

  private word(word: string, parameter: number | null): void {
    const opening = this.groupStart;
    this.groupStart = false;
    if (word === "bin") {
      // Binary data may hold any byte, braces and backslashes included.
      this.flushBytes();
      this.at = Math.min(this.bytes.length, this.at + Math.max(0, parameter ?? 0));
      return;
    }
    if (opening && (this.ignorable || SKIPPED.has(word))) {
      this.state.skip = true;
      this.state.inFontTable ||= word === "fonttbl";
      return;
    }
    if (this.state.inFontTable) {
      this.fontTableWord(word, parameter);
      return;
    }
    switch (word) {
      case "ansicpg":
        this.documentPage = CODE_PAGES.get(parameter ?? -1) ?? DEFAULT_CODE_PAGE;
        return;
      case "uc":
        this.state.uc = Math.max(0, Math.min(parameter ?? 1, 10));
        return;
      case "f":
        this.flushBytes();
        this.state.font = parameter;
        return;
      case "u":
        if (this.state.skip || parameter === null) return;
        this.flushBytes();
        this.out.push(String.fromCharCode(parameter < 0 ? parameter + 65536 : parameter & 0xffff));
        this.toSkip = this.state.uc;
        return;
    }
    if (this.skipFallback() || this.state.skip) return;
    const symbol = SYMBOLS[word];
    if (symbol !== undefined) this.text(symbol, 0);
  }

  private fontTableWord(word: string, parameter: number | null): void {
    if (word === "f" && parameter !== null) this.fontBeingDefined = parameter;
    if (word === "fcharset" && parameter !== null && this.fontBeingDefined !== null) {
      const page = CHARSETS.get(parameter);
      if (page !== undefined) this.fontPages.set(this.fontBeingDefined, CODE_PAGES.get(page) ?? DEFAULT_CODE_PAGE);
    }
    if (word === "cpg" && parameter !== null && this.fontBeingDefined !== null) {
      this.fontPages.set(this.fontBeingDefined, CODE_PAGES.get(parameter) ?? DEFAULT_CODE_PAGE);
    }
  }

  // After \uN the next `uc` characters are the fallback for readers without Unicode.
  private skipFallback(): boolean {
    if (this.toSkip === 0) return false;
    this.toSkip -= 1;
    return true;
  }

  private codePage(): string {
    return (this.state.font === null ? undefined : this.fontPages.get(this.state.font)) ?? this.documentPage;
  }

  private byte(value: number): void {
    const page = this.codePage();
    if (page !== this.pendingPage) this.flushBytes();
    this.pendingPage = page;
    this.pending.push(value);
  }

  private text(shown: string | null, c: number): void {
    if (shown === null && c >= 0x80) {
      this.byte(c);
      return;
    }
    if (shown === null && c < 0x20) return;
    this.flushBytes();
    this.out.push(shown ?? String.fromCharCode(c));
  }

  private flushBytes(): void {
    if (this.pending.length === 0) return;
    this.out.push(decoderFor(this.pendingPage).decode(new Uint8Array(this.pending)));
    this.pending = [];
  }
}

/** The text of an RTF file, or a DocumentError when it is not one. */
export function rtfText(bytes: Uint8Array): string {
  const head = String.fromCharCode(...bytes.subarray(0, 5));
  if (head !== "{\\rtf") throw new DocumentError(rtfTexts.notRtf);
  return new RtfReader(bytes).read();
}
