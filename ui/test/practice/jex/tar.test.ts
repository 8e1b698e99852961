// TAR written by us and read by GNU tar and Python's tarfile, byte for byte
// the same as tarfile's own ustar output; TAR written by tarfile in its three
// forms of long names read by us; damaged archives refused with their message.
import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import { readTar, tarReaderTexts } from "../../../src/practice/jex/tar-reader";
import { TarWriter, tarWriterTexts } from "../../../src/practice/jex/tar-writer";
import { oracleFolder, pythonFixtures, pythonReading, pythonUstar, tarListing } from "./tar-oracle";

const folder = oracleFolder();
// Two passes over 200 000 headers.
const SLOW = 60_000;
const MTIME = new Date(Date.UTC(2026, 11, 13, 9, 30, 14));
const text = (value: string) => new TextEncoder().encode(value);
const sha256 = (bytes: Uint8Array) => createHash("sha256").update(bytes).digest("hex");

// Sizes around the block boundary, an empty entry and the longest name.
const ENTRIES = [
  { name: "0123456789abcdef0123456789abcdef.md", data: text("Nováková Jana\n\nid: 0123\ntype_: 2") },
  { name: "resources/fedcba9876543210fedcba9876543210.png", data: new Uint8Array(512).map((_, i) => i % 251) },
  { name: "prazdny.md", data: new Uint8Array(0) },
  { name: `${"d".repeat(60)}/${"n".repeat(39)}`, data: new Uint8Array(513).fill(0xff) },
];

function written(entries = ENTRIES): Uint8Array {
  const tar = new TarWriter(MTIME);
  for (const entry of entries) tar.add(entry.name, entry.data);
  return tar.finish();
}

describe("TAR writer", () => {
  it("lists cleanly with tar -tvf: plain files 0644 of 0/0 with their sizes and names", async () => {
    const { lines, stderr } = await tarListing(folder(), written());
    expect(stderr).toBe("");
    const listed = lines.map((line) => /^(-rw-r--r--) (0\/0) +(\d+) (2026-12-13 09:30) (.+)$/.exec(line)?.slice(1));
    expect(listed).toEqual(ENTRIES.map((entry) => ["-rw-r--r--", "0/0", String(entry.data.length), "2026-12-13 09:30", entry.name]));
  });

  it("reads in Python's tarfile with the same contents, six-digit checksums and two zero blocks at the end", async () => {
    const reading = await pythonReading(folder(), written());
    expect(reading.members).toEqual(
      ENTRIES.map((entry) => ({
        name: entry.name,
        size: entry.data.length,
        mode: 0o644,
        uid: 0,
        gid: 0,
        type: "0",
        mtime: MTIME.getTime() / 1000,
        sha256: sha256(entry.data),
      })),
    );
    expect(reading.checksums).toEqual([true, true, true, true]);
    expect(reading.magic).toEqual(["ustar\u000000"]);
    expect(reading.tail).toBe(true);
    // Four headers, one, one, none and two blocks of data, two zero blocks.
    expect(reading.length).toBe(512 * (4 + 1 + 1 + 0 + 2 + 2));
  });

  it("writes the very bytes of tarfile's ustar form, up to tarfile's padding to whole records", async () => {
    const ours = written();
    const theirs = await pythonUstar(folder(), ENTRIES, MTIME.getTime() / 1000);
    expect(theirs.subarray(0, ours.length)).toEqual(ours);
    expect(theirs.subarray(ours.length).every((byte) => byte === 0)).toBe(true);
  });

  it.each([
    ["", "empty"],
    ["/etc/passwd", "absolute"],
    ["a/../../b.md", "climbing out"],
    ["..", "the parent itself"],
    ["poznámka.md", "not ASCII"],
    ["riadok\n.md", "a control character"],
    ["x".repeat(101), "longer than 100 bytes"],
  ])("refuses the name %j (%s) with its message", (name) => {
    expect(() => new TarWriter(MTIME).add(name, new Uint8Array(1))).toThrow(tarWriterTexts.badName(name));
  });

  it("refuses a name given twice", () => {
    const tar = new TarWriter(MTIME);
    tar.add("a.md", new Uint8Array(1));
    expect(() => tar.add("a.md", new Uint8Array(2))).toThrow(tarWriterTexts.badName("a.md"));
  });
});

/** A header block with the checksum fixed after a change, as a careful forger would. */
function withHeader(archive: Uint8Array, change: (header: Uint8Array) => void): Uint8Array {
  const copy = archive.slice();
  const header = copy.subarray(0, 512);
  change(header);
  fixChecksum(header);
  return copy;
}

describe("TAR reader", () => {
  it("reads our own archive back", () => {
    expect(readTar(written()).map((entry) => ({ name: entry.name, data: entry.data }))).toEqual(ENTRIES);
  });

  it("reads the long names of pax, GNU and ustar archives that tarfile wrote", async () => {
    const fixtures = await pythonFixtures(folder());
    const deep = `Moje poznámky/${"archív-".repeat(20)}`;
    for (const archive of [fixtures.pax, fixtures.gnu]) {
      const names = readTar(archive).map((entry) => entry.name);
      expect(names).toContain(`${deep}/resources/b1${"0".repeat(30)}.png`);
      expect(names).toContain(`${deep}/f2${"0".repeat(30)}.md`);
      // A name is only a name: nothing is resolved, nothing is written.
      expect(names).toContain("../../x");
      expect(names).toHaveLength(12);
    }
    const ustarNames = readTar(fixtures.ustar).map((entry) => entry.name);
    expect(ustarNames).toContain(`${"p".repeat(150)}/f2${"0".repeat(30)}.md`);
    expect(ustarNames).toContain(`${"p".repeat(140)}/resources/b1${"0".repeat(30)}.png`);
  });

  it("takes the pax size over the header's", () => {
    const payload = text("abc");
    const record = "10 size=3\n";
    const tar = new TarWriter(MTIME);
    tar.add("x.pax", text(record));
    tar.add("c.md", payload);
    const archive = tar.finish();
    // Turn the first entry into a pax header and claim 0 bytes for the second.
    archive[156] = "x".charCodeAt(0);
    fixChecksum(archive.subarray(0, 512));
    const second = archive.subarray(1024, 1536);
    second.set(text("00000000000\0"), 124);
    fixChecksum(second);
    expect(readTar(archive)).toEqual([{ name: "c.md", data: payload }]);
  });

  const incomplete = written().subarray(0, 512 * 3 + 100);
  const withoutEnd = written().subarray(0, written().length - 1024);
  const badChecksum = written().map((byte, i) => (i === 0 ? byte ^ 1 : byte));
  const badSize = withHeader(written(), (header) => header.set(text("00000000x00\0"), 124));
  const huge = withHeader(written(), (header) => header.set(text("77777777777\0"), 124));
  const hugeBase256 = withHeader(written(), (header) => header.set([0x80, 0, 0, 0, 0, 0, 0, 0, 0xc0, 0, 0, 0], 124));
  const badPax = (() => {
    const tar = new TarWriter(MTIME);
    tar.add("x.pax", text("99 path=a\n"));
    tar.add("b.md", text("b"));
    const archive = tar.finish();
    archive[156] = "x".charCodeAt(0);
    fixChecksum(archive.subarray(0, 512));
    return archive;
  })();
  it.each([
    ["an empty file", new Uint8Array(0), tarReaderTexts.damaged],
    ["not a TAR at all", text("PK\u0003\u0004".repeat(200)), tarReaderTexts.damaged],
    ["a flipped byte in a header", badChecksum, tarReaderTexts.damaged],
    ["cut in the middle of an entry", incomplete, tarReaderTexts.incomplete],
    ["no zero block at the end", withoutEnd, tarReaderTexts.incomplete],
    ["a size that is no number", badSize, tarReaderTexts.badNumber],
    ["a pax record of the wrong length", badPax, tarReaderTexts.badNumber],
    ["an entry over 2 GB", huge, tarReaderTexts.damaged],
    ["an entry over 2 GB in base 256", hugeBase256, tarReaderTexts.damaged],
  ])("refuses %s", (_, archive, message) => {
    expect(() => readTar(archive)).toThrow(message);
  });

  it("stops at 200 000 entries", () => {
    const tar = new TarWriter(MTIME);
    tar.add("a", new Uint8Array(0));
    const header = tar.finish().subarray(0, 512);
    const entries = 200_001;
    const archive = new Uint8Array(512 * (entries + 2));
    for (let i = 0; i < entries; i += 1) archive.set(header, i * 512);
    expect(() => readTar(archive)).toThrow(tarReaderTexts.damaged);
    expect(readTar(archive.subarray(512))).toHaveLength(200_000);
  }, SLOW);
});

function fixChecksum(header: Uint8Array): void {
  header.fill(0x20, 148, 156);
  const sum = header.reduce((total, byte) => total + byte, 0);
  header.set(new TextEncoder().encode(`${sum.toString(8).padStart(6, "0")}\0 `), 148);
}
