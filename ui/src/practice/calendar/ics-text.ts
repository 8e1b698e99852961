// The text rules of iCalendar lines: escaped values, quoted parameters,
// addresses that may stand after "mailto:", and folding at 75 octets.

const LINE_OCTETS = 75;
const encoder = new TextEncoder();

// Control characters other than tab and line feed (line feed is written as \n).
const CONTROLS = /[\u0000-\u0008\u000b-\u001f\u007f]/g;

/** A TEXT value: LF as \n; backslash, semicolon and comma escaped; other controls dropped. */
export function icsText(value: string): string {
  return value
    .replace(/\r\n?/g, "\n")
    .replace(CONTROLS, "")
    .replace(/[\\;,]/g, (character) => `\\${character}`)
    .replace(/\n/g, "\\n");
}

/** A quoted parameter value (CN): no double quotes and no control characters. */
export function icsQuoted(value: string): string {
  return `"${value.replace(/["\u0000-\u001f\u007f]/g, "")}"`;
}

/**
 * An e-mail address fit for a "mailto:" value: no spaces or control
 * characters, one at-sign, and a dot with two characters after it in the
 * domain. Anything else could end the line and start a property of its own.
 */
export function isMailAddress(address: string): boolean {
  if (/[\s\u0000-\u001f\u007f"]/.test(address)) return false;
  const parts = address.split("@");
  if (parts.length !== 2 || parts[0] === "") return false;
  return /\.[^.]{2,}$/.test(parts[1] ?? "");
}

/** Folds a content line: a continuation begins with a space, which counts toward its 75 octets. */
export function folded(line: string): string {
  const pieces: string[] = [];
  let current = "";
  let octets = 0;
  for (const character of line) {
    const size = encoder.encode(character).length;
    if (octets + size > LINE_OCTETS) {
      pieces.push(current);
      current = " ";
      octets = 1;
    }
    current += character;
    octets += size;
  }
  pieces.push(current);
  return pieces.join("\r\n");
}
