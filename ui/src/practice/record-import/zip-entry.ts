// One named entry of a ZIP archive (the text of a Word or OpenDocument file),
// read without trusting the archive: a document that inflates without end, or
// holds thousands of entries, is refused as soon as it passes the limit, never
// after it was inflated whole.
import { Unzip, UnzipInflate, type UnzipFile } from "fflate";

export const ZIP_ENTRY_LIMIT = 50 * 1024 * 1024;
export const ZIP_ENTRY_COUNT_LIMIT = 10_000;
// Deflate gives at most about 1032 bytes for one, so a slice this size never
// inflates past some 4 MB before the counter sees it.
const SLICE = 4 * 1024;

export const zipTexts = {
  tooLarge: "Dokument sa po rozbalení zväčší na viac ako 50 MB – nenačítal sa (môže byť poškodený alebo podvrhnutý).",
  tooMany: "Dokument má viac ako 10 000 častí – nenačítal sa (môže byť poškodený alebo podvrhnutý).",
  damaged: "Súbor je poškodený alebo to nie je dokument, za aký sa vydáva.",
  missing: (entry: string) => `V dokumente chýba jeho text (${entry}) – súbor je poškodený alebo to nie je dokument, za aký sa vydáva.`,
};

export class DocumentError extends Error {}

const EOCD_SIGNATURE = 0x06054b50;

// The count of entries the archive's last record declares; null when it has none.
function declaredEntryCount(zip: Uint8Array): number | null {
  const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
  const earliest = Math.max(0, zip.length - 22 - 0xffff);
  for (let at = zip.length - 22; at >= earliest; at -= 1) {
    if (view.getUint32(at, true) === EOCD_SIGNATURE) return view.getUint16(at + 10, true);
  }
  return null;
}

/** The bytes of entry `name`, or a DocumentError with the reason in Slovak. */
export function readZipEntry(zip: Uint8Array, name: string): Uint8Array {
  const declared = declaredEntryCount(zip);
  if (declared !== null && declared > ZIP_ENTRY_COUNT_LIMIT) throw new DocumentError(zipTexts.tooMany);
  let entries = 0;
  let failure: string | null = null;
  let done = false;
  let size = 0;
  const chunks: Uint8Array[] = [];

  const unzip = new Unzip((file: UnzipFile) => {
    entries += 1;
    if (entries > ZIP_ENTRY_COUNT_LIMIT) failure ??= zipTexts.tooMany;
    if (file.name !== name || failure !== null || done) return;
    if ((file.originalSize ?? 0) > ZIP_ENTRY_LIMIT) {
      failure = zipTexts.tooLarge;
      return;
    }
    file.ondata = (error, data, final) => {
      if (failure !== null) return;
      if (error !== null) {
        failure = zipTexts.damaged;
        return;
      }
      size += data.length;
      if (size > ZIP_ENTRY_LIMIT) {
        failure = zipTexts.tooLarge;
        chunks.length = 0;
        return;
      }
      chunks.push(data);
      if (final) done = true;
    };
    file.start();
  });
  unzip.register(UnzipInflate);

  try {
    for (let at = 0; at < zip.length && failure === null && !done; at += SLICE) {
      const end = Math.min(zip.length, at + SLICE);
      unzip.push(zip.subarray(at, end), end === zip.length);
    }
  } catch {
    failure ??= zipTexts.damaged;
  }
  if (failure !== null) throw new DocumentError(failure);
  if (!done) throw new DocumentError(zipTexts.missing(name));
  const whole = new Uint8Array(size);
  let offset = 0;
  for (const chunk of chunks) {
    whole.set(chunk, offset);
    offset += chunk.length;
  }
  return whole;
}
