// Bytes travel to and from the core as standard Base64 (RFC 4648, with padding).
import { ProgramError } from "./errors";

// String.fromCharCode takes its bytes as call arguments; slicing keeps the
// argument count far below every engine's limit on large files.
const SLICE_BYTES = 32768;

export function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  for (let start = 0; start < bytes.length; start += SLICE_BYTES) {
    binary += String.fromCharCode(...bytes.subarray(start, start + SLICE_BYTES));
  }
  return btoa(binary);
}

export function base64ToBytes(text: string): Uint8Array {
  let binary: string;
  try {
    binary = atob(text);
  } catch (cause) {
    throw new ProgramError("other", "Jadro programu poslalo poškodené údaje (Base64).", { cause });
  }
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
