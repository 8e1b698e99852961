// Stored files as the page reaches them: through the shell's tlfile://
// scheme, which decrypts one window of at most 8 MiB per request. Nothing
// decrypted passes through a command result or touches the disk.
import { joinBytes } from "../core/bytes";

/** The address under which the shell serves a stored file. */
export function storedFileUrl(fileId: string): string {
  return `tlfile://localhost/${encodeURIComponent(fileId)}`;
}

export const storedFileTexts = {
  failed: (status: number) => `Súbor sa nepodarilo načítať (HTTP ${status}).`,
  unreadableRange: "Súbor sa nepodarilo načítať (neznámy rozsah odpovede).",
};

/** "bytes first-last/size" */
const CONTENT_RANGE = /^bytes (\d+)-(\d+)\/(\d+)$/;

/**
 * The whole file, window after window: a file over 8 MiB always comes in 206
 * pieces, and each piece's Content-Range says where the next one starts.
 * The caller owns the bytes and zeroes them once done.
 */
export async function fetchStoredFile(fileId: string, fetchFn: typeof fetch = (input, init) => fetch(input, init)): Promise<Uint8Array<ArrayBuffer>> {
  const pieces: Uint8Array[] = [];
  let next = 0;
  let size: number | null = null;
  try {
    for (;;) {
      const response = await fetchFn(storedFileUrl(fileId), next === 0 ? {} : { headers: { Range: `bytes=${next}-` } });
      if (response.status !== 200 && response.status !== 206) throw new Error(storedFileTexts.failed(response.status));
      const piece = new Uint8Array(await response.arrayBuffer());
      pieces.push(piece);
      if (response.status === 200) break;
      const range = CONTENT_RANGE.exec(response.headers.get("content-range") ?? "");
      if (range === null || Number(range[1]) !== next) throw new Error(storedFileTexts.unreadableRange);
      size = Number(range[3]);
      next = Number(range[2]) + 1;
      if (piece.length === 0 || next >= size) break;
    }
    return joinBytes(pieces);
  } finally {
    for (const piece of pieces) piece.fill(0);
  }
}
