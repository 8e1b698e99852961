// The first layer of reading an iCalendar file: unfolded content lines,
// each split into its name, parameters and value, and the top-level events.

export interface IcsProperty {
  readonly name: string;
  readonly params: ReadonlyMap<string, string>;
  readonly value: string;
}

/** Lines with their continuations joined. */
export function unfoldedLines(text: string): string[] {
  return text
    .replace(/\r\n|\r/g, "\n")
    .replace(/\n[ \t]/g, "")
    .split("\n")
    .filter((line) => line.trim() !== "");
}

/** NAME;PARAM=value;PARAM="quoted:value":VALUE, or null for a line without a colon. */
export function parseProperty(line: string): IcsProperty | null {
  let position = 0;
  let quoted = false;
  const pieces: string[] = [];
  let piece = "";
  for (; position < line.length; position += 1) {
    const character = line[position]!;
    if (character === '"') quoted = !quoted;
    if (!quoted && (character === ";" || character === ":")) {
      pieces.push(piece);
      piece = "";
      if (character === ":") break;
      continue;
    }
    piece += character;
  }
  if (position >= line.length) return null;
  const [name = "", ...parameters] = pieces;
  const params = new Map<string, string>();
  for (const parameter of parameters) {
    const equals = parameter.indexOf("=");
    if (equals > 0) params.set(parameter.slice(0, equals).toUpperCase(), parameter.slice(equals + 1).replace(/^"|"$/g, ""));
  }
  return { name: name.toUpperCase(), params, value: line.slice(position + 1) };
}

/** The properties of each VEVENT that is not nested inside another component's event. */
export function topLevelEvents(lines: readonly string[]): IcsProperty[][] {
  const events: IcsProperty[][] = [];
  const stack: string[] = [];
  let current: IcsProperty[] | null = null;
  for (const line of lines) {
    const property = parseProperty(line);
    if (property === null) continue;
    if (property.name === "BEGIN") {
      const component = property.value.trim().toUpperCase();
      if (component === "VEVENT" && !stack.includes("VEVENT")) {
        current = [];
        events.push(current);
      }
      stack.push(component);
      continue;
    }
    if (property.name === "END") {
      const component = property.value.trim().toUpperCase();
      const at = stack.lastIndexOf(component);
      if (at >= 0) stack.splice(at);
      if (component === "VEVENT" && !stack.includes("VEVENT")) current = null;
      continue;
    }
    if (current !== null && stack[stack.length - 1] === "VEVENT") current.push(property);
  }
  return events;
}

/** A TEXT value read back: \n, \N, \\, \; and \, unescaped. */
export function unescapedText(value: string): string {
  return value.replace(/\\([\\;,nN])/g, (_, character: string) => (character === "n" || character === "N" ? "\n" : character));
}
