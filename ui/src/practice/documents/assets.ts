// The logo, stamp and signature images of documents, kept as data URLs. Only
// PNG, JPEG or WebP is accepted, and only when the bytes really begin with
// that format's signature: an SVG (which can carry script) or a file named
// as one format and holding another is refused.
import { base64ToBytes } from "../../core/base64";

export const ASSET_IDS = ["logo", "stamp", "signature"] as const;
export type AssetId = (typeof ASSET_IDS)[number];

export const ASSET_LABELS: Readonly<Record<AssetId, string>> = { logo: "Logo", stamp: "Pečiatka", signature: "Podpis" };

/** The longest data URL kept, in characters (about 1 MB of image). */
export const ASSET_MAX_LENGTH = 1_400_000;

export const assetTexts = {
  format: "Obrázok musí byť PNG, JPG alebo WebP.",
  size: "Obrázok je väčší ako 1 MB – zmenšite ho.",
  unknown: "Neznámy obrázok dokumentov.",
};

const SIGNATURES: Readonly<Record<string, (bytes: Uint8Array) => boolean>> = {
  png: (bytes) => startsWith(bytes, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
  jpeg: (bytes) => startsWith(bytes, [0xff, 0xd8, 0xff]),
  webp: (bytes) => startsWith(bytes, [0x52, 0x49, 0x46, 0x46]) && startsWith(bytes.subarray(8), [0x57, 0x45, 0x42, 0x50]),
};

const DATA_URL = /^data:image\/(png|jpeg|webp);base64,([A-Za-z0-9+/]+={0,2})$/;

const startsWith = (bytes: Uint8Array, prefix: readonly number[]) => prefix.every((byte, i) => bytes[i] === byte);

export function isAssetId(id: string): id is AssetId {
  return (ASSET_IDS as readonly string[]).includes(id);
}

/** null when the data URL is an acceptable image, else the message that refuses it. */
export function checkedImage(dataUrl: string): string | null {
  if (dataUrl.length > ASSET_MAX_LENGTH) return assetTexts.size;
  const parts = DATA_URL.exec(dataUrl);
  if (parts === null || parts[2]!.length % 4 !== 0) return assetTexts.format;
  let head: Uint8Array;
  try {
    // The first bytes are enough for the signature: 16 Base64 characters are 12 bytes.
    head = base64ToBytes(parts[2]!.slice(0, 16));
  } catch {
    return assetTexts.format;
  }
  return SIGNATURES[parts[1]!]!(head) ? null : assetTexts.format;
}
