// One item of a JEX archive as its .md entry: the title, a blank line, the
// body when there is one and another blank line, then a property a line as
// "key: value", `type_` last. Values escape backslash, CR and LF, so the
// properties are always the last lines and a body cannot break them.

export const ITEM_TYPE = { note: 1, folder: 2, resource: 4 } as const;

export type Property = readonly [key: string, value: string];

export interface Item {
  readonly title: string;
  readonly body: string;
  readonly type: number;
  /** In the order they are written; `type_` is added after them. */
  readonly properties: readonly Property[];
}

/** An item read back: its properties by key, `id` and `type_` among them. */
export interface ParsedItem {
  readonly title: string;
  readonly body: string;
  readonly properties: ReadonlyMap<string, string>;
}

const escaped = (value: string) => value.replace(/\\/g, "\\\\").replace(/\r/g, "\\r").replace(/\n/g, "\\n");

const UNESCAPES: Readonly<Record<string, string>> = { "\\\\": "\\", "\\r": "\r", "\\n": "\n" };
const unescaped = (value: string) => value.replace(/\\[\\rn]/g, (pair) => UNESCAPES[pair]!);

export function itemText(item: Item): string {
  // A title is one line: a line break in it would shift the body.
  const title = item.title.replace(/[\r\n]+/g, " ");
  const properties = [...item.properties, ["type_", String(item.type)] as const].map(([key, value]) => `${key}: ${escaped(value)}`);
  const blocks = item.body === "" ? [title, properties.join("\n")] : [title, item.body, properties.join("\n")];
  return blocks.join("\n\n");
}

const PROPERTY = /^([A-Za-z0-9_]+): ?(.*)$/s;

/** The item, or null when the text holds no properties with an `id` and a `type_`. */
export function parseItem(text: string): ParsedItem | null {
  const lines = text.split("\n");
  // Another program may have saved the file with CRLF line ends.
  const line = (index: number) => lines[index]!.replace(/\r$/, "");
  const properties = new Map<string, string>();
  let end = lines.length;
  while (end > 0 && line(end - 1) === "") end -= 1;
  let start = end;
  while (start > 0) {
    const match = PROPERTY.exec(line(start - 1));
    if (match === null) break;
    // Read upwards: a key written twice keeps its last line.
    if (!properties.has(match[1]!)) properties.set(match[1]!, unescaped(match[2]!));
    start -= 1;
  }
  if (!properties.has("id") || !properties.has("type_")) return null;
  if (start > 0 && line(start - 1) !== "") return null;
  const head = lines.slice(0, Math.max(0, start - 1)).map((_, index) => line(index));
  const title = head[0] ?? "";
  const bodyLines = head[1] === "" ? head.slice(2) : head.slice(1);
  while (bodyLines.length > 0 && bodyLines[bodyLines.length - 1] === "") bodyLines.pop();
  return { title, body: bodyLines.join("\n"), properties };
}
