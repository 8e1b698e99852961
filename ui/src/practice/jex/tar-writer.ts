// An uncompressed POSIX ustar archive written in memory. Every entry is a
// plain file with mode 0644 owned by uid and gid 0; the archive ends with two
// zero blocks. Names are checked here, so a fault in whoever names the
// entries never turns into an archive that unpacks outside its folder.
import { ProgramError } from "../../core/errors";

export const tarWriterTexts = {
  badName: (name: string) => `Neplatný názov v archíve: ${name}`,
  numberTooLarge: (value: number) => `Číslo ${value} sa do hlavičky TAR nezmestí.`,
};

export const BLOCK = 512;
const NAME_BYTES = 100;
const encoder = new TextEncoder();

/** Printable ASCII, at most 100 bytes, relative, no "..": a name every unpacker keeps inside its folder. */
function isSafeName(name: string): boolean {
  if (name === "" || name.length > NAME_BYTES || !/^[\x20-\x7e]+$/.test(name)) return false;
  if (name.startsWith("/")) return false;
  return !name.split("/").includes("..");
}

/** `value` as `digits` octal digits followed by a NUL, the ustar form of a number field. */
function octal(value: number, digits: number): string {
  const text = value.toString(8);
  if (text.length > digits) throw new ProgramError("other", tarWriterTexts.numberTooLarge(value));
  return text.padStart(digits, "0") + "\0";
}

function put(header: Uint8Array, offset: number, text: string): void {
  header.set(encoder.encode(text), offset);
}

/** The 512-byte ustar header of a regular file. */
export function fileHeader(name: string, size: number, mtimeSeconds: number): Uint8Array {
  const header = new Uint8Array(BLOCK);
  put(header, 0, name);
  put(header, 100, octal(0o644, 7));
  put(header, 108, octal(0, 7));
  put(header, 116, octal(0, 7));
  put(header, 124, octal(size, 11));
  put(header, 136, octal(mtimeSeconds, 11));
  // The checksum is summed with its own field as spaces.
  put(header, 148, "        ");
  put(header, 156, "0");
  put(header, 257, "ustar\u000000");
  const sum = header.reduce((total, byte) => total + byte, 0);
  put(header, 148, octal(sum, 6) + " ");
  return header;
}

const padding = (size: number) => (BLOCK - (size % BLOCK)) % BLOCK;

export class TarWriter {
  private readonly parts: Uint8Array[] = [];
  private readonly names = new Set<string>();
  private length = 0;

  /** `mtime` is the modification time every entry carries. */
  constructor(private readonly mtime: Date) {}

  add(name: string, data: Uint8Array): void {
    if (!isSafeName(name) || this.names.has(name)) throw new ProgramError("other", tarWriterTexts.badName(name));
    this.names.add(name);
    this.push(fileHeader(name, data.length, Math.floor(this.mtime.getTime() / 1000)));
    this.push(data);
    this.push(new Uint8Array(padding(data.length)));
  }

  get entryCount(): number {
    return this.names.size;
  }

  /** The whole archive, closed by two zero blocks. */
  finish(): Uint8Array {
    this.push(new Uint8Array(2 * BLOCK));
    const archive = new Uint8Array(this.length);
    let offset = 0;
    for (const part of this.parts.splice(0)) {
      archive.set(part, offset);
      offset += part.length;
    }
    this.length = 0;
    return archive;
  }

  private push(part: Uint8Array): void {
    this.parts.push(part);
    this.length += part.length;
  }
}
