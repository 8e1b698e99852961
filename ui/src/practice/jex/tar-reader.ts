// Reading a TAR archive another program wrote: ustar names with their prefix,
// pax `path` and `size` records, GNU long names. An entry's data is a view
// into the archive, never a copy, and its name is only a name: nothing here
// touches the disk.
import { UserError } from "../../core/errors";
import { BLOCK } from "./tar-writer";

export const tarReaderTexts = {
  damaged: "Súbor nie je platný archív TAR (alebo je poškodený).",
  incomplete: "Archív je neúplný – súbor sa zrejme nestiahol celý.",
  badNumber: "Súbor nie je platný archív TAR.",
};

export interface TarEntry {
  readonly name: string;
  readonly data: Uint8Array;
}

/** Headers read at most, long-name and pax records included. */
export const MOST_ENTRIES = 200_000;
/** An entry larger than this is refused. */
export const MOST_ENTRY_BYTES = 2 * 1024 * 1024 * 1024;
// A long name or a pax record is a few hundred bytes; a huge one is a broken archive.
const MOST_RECORD_BYTES = 1024 * 1024;

const decoder = new TextDecoder();

const damaged = () => new UserError("other", tarReaderTexts.damaged);
const badNumber = () => new UserError("other", tarReaderTexts.badNumber);
const incomplete = () => new UserError("other", tarReaderTexts.incomplete);

/** The text of a NUL-terminated field. */
function field(header: Uint8Array, offset: number, length: number): string {
  let end = offset;
  let ascii = true;
  for (; end < offset + length && header[end] !== 0; end += 1) if (header[end]! >= 0x80) ascii = false;
  // Most names are ASCII, and decoding them by hand is many times quicker.
  if (ascii && end - offset <= 256) return String.fromCharCode(...header.subarray(offset, end));
  return decoder.decode(header.subarray(offset, end));
}

/**
 * An octal number field: digits after optional spaces, ended by a NUL, a
 * space or the field's end; or GNU's base-256 form for large values. Null
 * when the field holds something else.
 */
function numberOrNull(header: Uint8Array, offset: number, length: number): number | null {
  const first = header[offset]!;
  if ((first & 0x80) !== 0) {
    // Base 256: the first byte's low bits and the rest, big-endian; negative values are never a size.
    if ((first & 0x40) !== 0) return null;
    let value = first & 0x3f;
    for (let i = offset + 1; i < offset + length; i += 1) {
      value = value * 256 + header[i]!;
      if (value > Number.MAX_SAFE_INTEGER) return null;
    }
    return value;
  }
  let i = offset;
  const end = offset + length;
  while (i < end && header[i] === 0x20) i += 1;
  let value = 0;
  for (; i < end && header[i]! >= 0x30 && header[i]! <= 0x37; i += 1) value = value * 8 + (header[i]! - 0x30);
  // What follows the digits may only be NULs and spaces.
  for (; i < end; i += 1) if (header[i] !== 0 && header[i] !== 0x20) return null;
  return value;
}

function number(header: Uint8Array, offset: number, length: number): number {
  const value = numberOrNull(header, offset, length);
  if (value === null) throw badNumber();
  return value;
}

function isZeroBlock(block: Uint8Array): boolean {
  for (let i = 0; i < block.length; i += 1) if (block[i] !== 0) return false;
  return true;
}

/** The stored checksum matches the header summed with its checksum field as spaces (as unsigned or, as old writers did, signed bytes). */
function checksumMatches(header: Uint8Array): boolean {
  // No number there at all: not a TAR header.
  const stored = numberOrNull(header, 148, 8);
  if (stored === null) return false;
  let unsigned = 8 * 0x20;
  let high = 0;
  for (let i = 0; i < BLOCK; i += 1) {
    if (i === 148) i = 156;
    const byte = header[i]!;
    unsigned += byte;
    if (byte >= 0x80) high += 1;
  }
  return stored === unsigned || stored === unsigned - 256 * high;
}

/**
 * The ustar name: the prefix, a slash and the name, when the header carries a
 * prefix. Only POSIX headers ("ustar" and a NUL) have one; the old GNU form
 * ("ustar" and two spaces) keeps times in the same place.
 */
function headerName(header: Uint8Array): string {
  const name = field(header, 0, 100);
  const prefix = isPosixMagic(header) && header[345] !== 0 ? field(header, 345, 155) : "";
  return prefix === "" ? name : `${prefix}/${name}`;
}

const POSIX_MAGIC = [0x75, 0x73, 0x74, 0x61, 0x72, 0];

const isPosixMagic = (header: Uint8Array) => POSIX_MAGIC.every((byte, i) => header[257 + i] === byte);

/** The records of a pax header: "length key=value\n", the length counting the whole record. */
function paxRecords(data: Uint8Array): Map<string, string> {
  const records = new Map<string, string>();
  let offset = 0;
  while (offset < data.length) {
    if (data[offset] === 0) break;
    const space = data.indexOf(0x20, offset);
    if (space < 0 || space - offset > 12) throw badNumber();
    const lengthText = decoder.decode(data.subarray(offset, space));
    if (!/^[0-9]+$/.test(lengthText)) throw badNumber();
    const length = Number(lengthText);
    const end = offset + length;
    if (end > data.length || end <= space + 1 || data[end - 1] !== 0x0a) throw badNumber();
    const record = decoder.decode(data.subarray(space + 1, end - 1));
    const equals = record.indexOf("=");
    if (equals <= 0) throw badNumber();
    records.set(record.slice(0, equals), record.slice(equals + 1));
    offset = end;
  }
  return records;
}

function paxSize(value: string): number {
  if (!/^[0-9]{1,16}$/.test(value)) throw badNumber();
  return Number(value);
}

/**
 * Every file entry in order. Directories, links and other special entries
 * are passed over; the archive must end with a zero block.
 */
export function readTar(archive: Uint8Array): TarEntry[] {
  if (archive.length < BLOCK) throw damaged();
  const entries: TarEntry[] = [];
  let offset = 0;
  let headers = 0;
  let longName: string | null = null;
  let pax = new Map<string, string>();
  for (;;) {
    if (offset + BLOCK > archive.length) throw incomplete();
    const header = archive.subarray(offset, offset + BLOCK);
    if (isZeroBlock(header)) return entries;
    headers += 1;
    if (headers > MOST_ENTRIES || !checksumMatches(header)) throw damaged();
    const type = String.fromCharCode(header[156]!);
    const size = type === "x" || type === "g" || type === "L" ? number(header, 124, 12) : paxOr(pax, number(header, 124, 12));
    if (size > MOST_ENTRY_BYTES) throw damaged();
    const start = offset + BLOCK;
    if (start + size > archive.length) throw incomplete();
    const data = archive.subarray(start, start + size);
    offset = start + Math.ceil(size / BLOCK) * BLOCK;
    if (type === "x" || type === "L") {
      if (size > MOST_RECORD_BYTES) throw damaged();
      if (type === "x") pax = paxRecords(data);
      else longName = field(data, 0, data.length);
      continue;
    }
    if (type === "g") continue;
    const name = pax.get("path") ?? longName ?? headerName(header);
    longName = null;
    pax = new Map();
    // Regular files: "0", the old NUL and contiguous files "7".
    if (type === "0" || type === "\0" || type === "7") entries.push({ name, data });
  }
}

function paxOr(pax: ReadonlyMap<string, string>, headerSize: number): number {
  const value = pax.get("size");
  return value === undefined ? headerSize : paxSize(value);
}
