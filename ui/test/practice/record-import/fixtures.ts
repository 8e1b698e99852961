// Small documents made here from their XML, independent of the readers under
// test, and hand-built ZIP archives that lie about their sizes.
import { deflateRawSync, constants } from "node:zlib";
import { strToU8, zipSync } from "fflate";

export const DOCX_XML = `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<!DOCTYPE w:document [<!ENTITY boom "BUM">]>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>
<w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs></w:pPr><w:r><w:t>Meno: Ján Ďurčanský</w:t></w:r></w:p>
<w:p><w:r><w:t xml:space="preserve">Sedenie </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>12. 3. 2024</w:t></w:r></w:p>
<w:tbl><w:tr><w:tc><w:p><w:r><w:t>Nálada</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>Klient uvádza zlepšenie spánku &amp; chuti</w:t></w:r><w:r><w:tab/><w:t>&#382;&#x161;&boom;</w:t></w:r></w:p></w:tc></w:tr></w:tbl>
<w:p><w:del><w:r><w:delText>zmazané</w:delText></w:r></w:del><w:moveFrom><w:r><w:t>presunuté</w:t></w:r></w:moveFrom><w:r><w:instrText>PAGE</w:instrText><w:t>Koniec</w:t></w:r></w:p>
</w:body></w:document>`;

export const ODT_XML = `<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"><office:body><office:text>
<text:h text:outline-level="1">Zápis zo dňa 4. 5. 2024</text:h>
<text:p>Klientka <text:span>Ľubica</text:span><text:s text:c="2"/>hovorí o úzkosti.<office:annotation><text:p>komentár</text:p></office:annotation></text:p>
<table:table><table:table-row><table:table-cell><text:p>Ťažkosti</text:p></table:table-cell><table:table-cell><text:p>spánok<text:tab/>jedlo<text:line-break/>nálada</text:p></table:table-cell></table:table-row></table:table>
</office:text></office:body></office:document-content>`;

export const RTF = String.raw`{\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\fnil\fcharset238 Calibri;}}{\colortbl;\red0\green0\blue0;}{\*\generator Riched20;}{\header hlavicka}
{\info{\title N\'e1zov}}\f0 Klientka uv\'e1dza zlep\'9aenie sp\'e1nku.\par
Ru\u382?ena a \u269\'e8aj, {\*\bkmkstart x}\tab {\pict\wmetafile8 0102ab}koniec\bin4 {}\}\line\'9e}`;

export const docx = (xml = DOCX_XML) =>
  zipSync({ "[Content_Types].xml": strToU8("<Types/>"), "word/document.xml": strToU8(xml) }, { level: 6 });
export const odt = (xml = ODT_XML) => zipSync({ mimetype: [strToU8("application/vnd.oasis.opendocument.text"), { level: 0 }], "content.xml": strToU8(xml) });
export const rtf = (text = RTF) => Uint8Array.from(text, (c) => c.charCodeAt(0));

interface RawEntry {
  readonly name: string;
  readonly data: Uint8Array;
  readonly method: 0 | 8;
  readonly declaredSize: number;
  readonly descriptor?: boolean;
}

const u16 = (n: number) => [n & 0xff, (n >>> 8) & 0xff];
const u32 = (n: number) => [n & 0xff, (n >>> 8) & 0xff, (n >>> 16) & 0xff, (n >>> 24) & 0xff];

/** A ZIP written byte by byte, with whatever uncompressed sizes the entries claim (CRCs left zero). */
export function rawZip(entries: readonly RawEntry[]): Uint8Array {
  const parts: number[][] = [];
  const central: number[] = [];
  let offset = 0;
  const push = (bytes: number[] | Uint8Array) => {
    parts.push(Array.from(bytes));
    offset += bytes.length;
  };
  for (const entry of entries) {
    const name = Array.from(strToU8(entry.name));
    const flags = entry.descriptor === true ? 8 : 0;
    const sizes = entry.descriptor === true ? [...u32(0), ...u32(0)] : [...u32(entry.data.length), ...u32(entry.declaredSize)];
    const at = offset;
    push([...u32(0x04034b50), ...u16(20), ...u16(flags), ...u16(entry.method), ...u32(0), ...u32(0), ...sizes, ...u16(name.length), ...u16(0), ...name]);
    push(entry.data);
    if (entry.descriptor === true) push([...u32(0x08074b50), ...u32(0), ...u32(entry.data.length), ...u32(entry.declaredSize)]);
    central.push(...u32(0x02014b50), ...u16(20), ...u16(20), ...u16(flags), ...u16(entry.method), ...u32(0), ...u32(0));
    central.push(...u32(entry.data.length), ...u32(entry.declaredSize), ...u16(name.length), ...u16(0), ...u16(0), ...u16(0), ...u16(0), ...u32(0), ...u32(at), ...name);
  }
  const centralAt = offset;
  push(central);
  push([...u32(0x06054b50), ...u16(0), ...u16(0), ...u16(entries.length), ...u16(entries.length), ...u32(central.length), ...u32(centralAt), ...u16(0)]);
  return Uint8Array.from(parts.flat());
}

/** Raw deflate data that inflates to `megabytes` MiB of zeros: one flushed block repeated, then an empty final block. */
export function zerosDeflate(megabytes: number): Uint8Array {
  const block = deflateRawSync(Buffer.alloc(1024 * 1024), { level: 9, finishFlush: constants.Z_SYNC_FLUSH });
  const out = new Uint8Array(block.length * megabytes + 2);
  for (let i = 0; i < megabytes; i += 1) out.set(block, i * block.length);
  out.set([0x03, 0x00], block.length * megabytes);
  return out;
}
