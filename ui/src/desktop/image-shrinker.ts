// Pictures made smaller in the web view before they are stored: decoded,
// scaled so that the longer side is at most 2000 px (never enlarged), and
// encoded as JPEG at quality 0.85. The result is used only when it is smaller
// than the input; a picture that does not decode is kept as it is.
import type { ImageConverter } from "../practice/files/file-upkeep";

const LONGEST_SIDE = 2000;
const QUALITY = 0.85;

export const shrinkableTypes: ReadonlySet<string> = new Set(["image/jpeg", "image/png", "image/webp", "image/bmp"]);

export const shrinkImage: ImageConverter = async (bytes, mime) => {
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(new Blob([bytes as Uint8Array<ArrayBuffer>], { type: mime }));
  } catch {
    return null;
  }
  try {
    const scale = Math.min(1, LONGEST_SIDE / Math.max(bitmap.width, bitmap.height));
    const canvas = document.createElement("canvas");
    canvas.width = Math.max(1, Math.round(bitmap.width * scale));
    canvas.height = Math.max(1, Math.round(bitmap.height * scale));
    const context = canvas.getContext("2d");
    if (context === null) return null;
    // JPEG has no transparency: see-through parts turn white, not black.
    context.fillStyle = "#fff";
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(bitmap, 0, 0, canvas.width, canvas.height);
    const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, "image/jpeg", QUALITY));
    canvas.width = 0;
    canvas.height = 0;
    if (blob === null || blob.type !== "image/jpeg") return null;
    return { bytes: new Uint8Array(await blob.arrayBuffer()), mime: "image/jpeg" };
  } finally {
    bitmap.close();
  }
};

/** A picture held in memory made smaller when that pays; anything else comes back as it was. */
export async function smallerPicture(bytes: Uint8Array, mime: string, name: string): Promise<{ bytes: Uint8Array; mime: string; name: string }> {
  if (!shrinkableTypes.has(mime)) return { bytes, mime, name };
  const shrunk = await shrinkImage(bytes, mime);
  if (shrunk === null || shrunk.bytes.length >= bytes.length) return { bytes, mime, name };
  return { ...shrunk, name: jpgName(name) };
}

function jpgName(name: string): string {
  return /\.jpe?g$/i.test(name) ? name : `${name.replace(/\.[A-Za-z0-9]{1,8}$/, "")}.jpg`;
}
