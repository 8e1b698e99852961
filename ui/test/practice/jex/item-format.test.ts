// The .md items of a JEX archive: our note, folder and resource items against
// texts written out by hand, escapes in property values, and items of other
// programs read back (properties only from the last lines up to a blank line).
import { describe, expect, it } from "vitest";
import { itemText, parseItem } from "../../../src/practice/jex/item-format";
import { folderItem, noteItem, resourceItem, resourceLink } from "../../../src/practice/jex/jex-items";

const NOTE = "0123456789abcdef0123456789abcdef";
const FOLDER = "fedcba9876543210fedcba9876543210";

describe("items we write", () => {
  it("writes a note: title, blank line, body, blank line, the properties in order and type_ last", () => {
    const text = itemText(
      noteItem({
        id: NOTE,
        parentId: FOLDER,
        title: "Zápis zo sedenia · 13. 12. 2026",
        body: "Klientka uvádza zlepšenie spánku.\n\nCesta C:\\poznámky\\n ostáva, ako je.\n\n![sken.png](:/b1000000000000000000000000000000)",
        created: "2026-12-13T11:00:00.000Z",
        updated: "2026-12-14T08:05:00.000Z",
        talvoris: { kind: "anamnesis" },
      }),
    );
    expect(text).toBe(
      [
        "Zápis zo sedenia · 13. 12. 2026",
        "",
        "Klientka uvádza zlepšenie spánku.",
        "",
        "Cesta C:\\poznámky\\n ostáva, ako je.",
        "",
        "![sken.png](:/b1000000000000000000000000000000)",
        "",
        "id: 0123456789abcdef0123456789abcdef",
        "parent_id: fedcba9876543210fedcba9876543210",
        "created_time: 2026-12-13T11:00:00.000Z",
        "updated_time: 2026-12-14T08:05:00.000Z",
        "is_conflict: 0",
        "latitude: 0.00000000",
        "longitude: 0.00000000",
        "altitude: 0.0000",
        "author: ",
        "source_url: ",
        "is_todo: 0",
        "todo_due: 0",
        "todo_completed: 0",
        "source: talvoris",
        "source_application: sk.talvoris",
        'application_data: {"talvoris":{"kind":"anamnesis"}}',
        "order: 0",
        "user_created_time: 2026-12-13T11:00:00.000Z",
        "user_updated_time: 2026-12-14T08:05:00.000Z",
        "encryption_cipher_text: ",
        "encryption_applied: 0",
        "markup_language: 1",
        "is_shared: 0",
        "share_id: ",
        "conflict_original_id: ",
        "master_key_id: ",
        "user_data: ",
        "deleted_time: 0",
        "type_: 1",
      ].join("\n"),
    );
  });

  it("writes a folder and a resource without a body", () => {
    const folder = itemText(folderItem({ id: FOLDER, title: "Nováková Jana", parentId: "", created: "2025-01-02T08:00:00.000Z", updated: "2025-01-02T08:00:00.000Z" }));
    expect(folder).toBe(
      [
        "Nováková Jana",
        "",
        "id: fedcba9876543210fedcba9876543210",
        "created_time: 2025-01-02T08:00:00.000Z",
        "updated_time: 2025-01-02T08:00:00.000Z",
        "user_created_time: 2025-01-02T08:00:00.000Z",
        "user_updated_time: 2025-01-02T08:00:00.000Z",
        "encryption_cipher_text: ",
        "encryption_applied: 0",
        "parent_id: ",
        "is_shared: 0",
        "share_id: ",
        "master_key_id: ",
        "icon: ",
        "user_data: ",
        "deleted_time: 0",
        "type_: 2",
      ].join("\n"),
    );
    const resource = itemText(
      resourceItem({ id: NOTE, name: "sken.png", mime: "image/png", extension: "png", size: 48, created: "2025-01-02T08:00:00.000Z", updated: "2025-01-02T08:00:00.000Z" }),
    );
    expect(resource.split("\n")).toEqual([
      "sken.png",
      "",
      "id: 0123456789abcdef0123456789abcdef",
      "mime: image/png",
      "filename: sken.png",
      "created_time: 2025-01-02T08:00:00.000Z",
      "updated_time: 2025-01-02T08:00:00.000Z",
      "user_created_time: 2025-01-02T08:00:00.000Z",
      "user_updated_time: 2025-01-02T08:00:00.000Z",
      "file_extension: png",
      "encryption_cipher_text: ",
      "encryption_applied: 0",
      "encryption_blob_encrypted: 0",
      "size: 48",
      "is_shared: 0",
      "share_id: ",
      "master_key_id: ",
      "type_: 4",
    ]);
  });

  it("escapes backslash, CR and LF in values and keeps a title on one line", () => {
    const text = itemText({ title: "Meno\r\nPriezvisko", body: "", type: 1, properties: [["id", "x"], ["author", "a\\b\r\nc\\n"]] });
    expect(text).toBe("Meno Priezvisko\n\nid: x\nauthor: a\\\\b\\r\\nc\\\\n\ntype_: 1");
    expect(parseItem(text)?.properties.get("author")).toBe("a\\b\r\nc\\n");
  });

  it.each([
    ["sken.png", "image/png", "![sken.png](:/x)"],
    ["[návrh] plán.pdf", "application/pdf", "[návrh plán.pdf](:/x)"],
  ])("links %s", (name, mime, link) => {
    expect(resourceLink(name, "x", mime)).toBe(link);
  });
});

describe("items we read", () => {
  it("reads our note back to its title, body and properties", () => {
    const item = noteItem({ id: NOTE, parentId: FOLDER, title: "Záznam · 1. 2. 2026", body: "a\n\nkey: value\n\nb", created: "c", updated: "u", talvoris: { kind: "note" } });
    const parsed = parseItem(itemText(item));
    expect(parsed?.title).toBe("Záznam · 1. 2. 2026");
    expect(parsed?.body).toBe("a\n\nkey: value\n\nb");
    expect(Object.fromEntries(parsed!.properties)).toEqual(Object.fromEntries([...item.properties, ["type_", "1"]]));
  });

  it.each([
    ["no body", "Titul\n\nid: x\ntype_: 2", { title: "Titul", body: "" }],
    ["CRLF line ends and trailing blank lines", "Titul\r\n\r\ntelo\r\n\r\nid: x\r\ntype_: 1\r\n\r\n", { title: "Titul", body: "telo" }],
    ["a title that looks like a property", "Poznámka: x\n\nid: x\ntype_: 1", { title: "Poznámka: x", body: "" }],
    ["only properties", "id: x\ntype_: 1", { title: "", body: "" }],
  ])("reads an item with %s", (_, text, expected) => {
    const parsed = parseItem(text);
    expect({ title: parsed?.title, body: parsed?.body }).toEqual(expected);
  });

  it("keeps the last line of a key written twice and a value with a colon", () => {
    const parsed = parseItem('T\n\nid: a\nid: b\napplication_data: {"a": 1}\nauthor:\ntype_: 1');
    expect(parsed?.properties.get("id")).toBe("b");
    expect(parsed?.properties.get("application_data")).toBe('{"a": 1}');
    expect(parsed?.properties.get("author")).toBe("");
  });

  it.each([
    ["no id", "T\n\ntype_: 1"],
    ["no type_", "T\n\nid: x"],
    ["no properties", "Len text\n\nbez vlastností"],
    ["a text line glued to the properties", "T\nid: x\ntype_: 1"],
    ["an empty file", ""],
  ])("refuses an item with %s", (_, text) => {
    expect(parseItem(text)).toBeNull();
  });
});
