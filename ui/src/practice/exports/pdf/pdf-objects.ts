// The file around the drawing: numbered objects, streams, the cross-reference
// table and the trailer. Object numbers are handed out before their bodies
// exist, so pages and fonts can point at each other; a number left without a
// body is a fault of the writer, not a file to hand out.
import { zlibSync } from "fflate";
import { joinBytes } from "../../../core/bytes";
import { ProgramError } from "../../../core/errors";

export const UNFINISHED_OBJECT = "Nedokončený objekt PDF.";

// The second line holds bytes above 127, so tools treat the file as binary.
const HEADER = new Uint8Array([...ascii("%PDF-1.7\n%"), 0xe2, 0xe3, 0xcf, 0xd3, 0x0a]);

export class PdfObjects {
  private readonly bodies: (Uint8Array | null)[] = [];

  /** A number for an object whose body comes later. */
  reserve(): number {
    this.bodies.push(null);
    return this.bodies.length;
  }

  set(number: number, body: string | Uint8Array): void {
    this.bodies[number - 1] = typeof body === "string" ? ascii(body) : body;
  }

  add(body: string | Uint8Array): number {
    const number = this.reserve();
    this.set(number, body);
    return number;
  }

  /** A deflated stream; `entries` are the dictionary's other members. */
  addStream(data: Uint8Array, entries = ""): number {
    return this.addDeflated(deflated(data), entries);
  }

  /** A stream whose data was deflated before, by `deflated`. */
  addDeflated(packed: Uint8Array, entries = ""): number {
    const head = ascii(`<< /Length ${packed.length} /Filter /FlateDecode${entries === "" ? "" : ` ${entries}`} >>\nstream\n`);
    return this.add(joinBytes([head, packed, ascii("\nendstream")]));
  }

  /** The whole file: header, objects, cross-reference table, trailer. */
  file(catalog: number, info: number): Uint8Array {
    const parts: Uint8Array[] = [HEADER];
    const offsets: number[] = [];
    let at = HEADER.length;
    this.bodies.forEach((body, index) => {
      if (body === null) throw new ProgramError("pdf", UNFINISHED_OBJECT);
      const object = joinBytes([ascii(`${index + 1} 0 obj\n`), body, ascii("\nendobj\n")]);
      offsets.push(at);
      parts.push(object);
      at += object.length;
    });
    // Every entry is exactly 20 bytes: ten digits, five digits, a letter, space and LF.
    const entries = offsets.map((offset) => `${String(offset).padStart(10, "0")} 00000 n \n`).join("");
    const size = this.bodies.length + 1;
    parts.push(
      ascii(`xref\n0 ${size}\n0000000000 65535 f \n${entries}trailer\n<< /Size ${size} /Root ${catalog} 0 R /Info ${info} 0 R >>\nstartxref\n${at}\n%%EOF\n`),
    );
    return joinBytes(parts);
  }
}

export function deflated(data: Uint8Array): Uint8Array {
  return zlibSync(data, { level: 6 });
}

/** Text the writer itself produces: ASCII only, one byte per character. */
export function ascii(text: string): Uint8Array {
  const bytes = new Uint8Array(text.length);
  for (let index = 0; index < text.length; index++) bytes[index] = text.charCodeAt(index);
  return bytes;
}
