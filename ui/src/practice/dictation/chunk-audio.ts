// What happens to a chunk before it is sent: the silence test, the gain for
// quiet microphones, and the 16-bit samples the core reads.
import { audioBuffers, wipe } from "./audio-buffers";
import { frameLoudness, peakOf } from "./audio-frames";

const MIN_LOUD_FRAMES = 3;

/**
 * A chunk holds no speech when fewer than 3 of its frames rise above the
 * room's noise: four times the loudness at the tenth percentile, kept between
 * 0.003 and 0.012.
 */
export function isSilent(chunk: Float32Array): boolean {
  const loudness = frameLoudness(chunk);
  if (loudness.length === 0) return true;
  const sorted = [...loudness].sort((a, b) => a - b);
  const noise = sorted[Math.floor(sorted.length / 10)]!;
  const threshold = Math.max(0.003, Math.min(4 * noise, 0.012));
  return loudness.filter((value) => value >= threshold).length < MIN_LOUD_FRAMES;
}

/** Brings a quiet chunk towards a peak of 0.5, by at most 8 times; returns the factor used. */
export function applyGain(chunk: Float32Array): number {
  const peak = peakOf(chunk);
  if (!(peak > 0 && peak < 0.25)) return 1;
  const factor = Math.min(8, 0.5 / peak);
  for (let i = 0; i < chunk.length; i += 1) chunk[i] = chunk[i]! * factor;
  return factor;
}

/** Signed 16-bit little-endian samples; the float samples are wiped. */
export function toPcm16(chunk: Float32Array): Uint8Array {
  const bytes = audioBuffers.bytes(chunk.length * 2);
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  for (let i = 0; i < chunk.length; i += 1) {
    const value = Math.min(1, Math.max(-1, chunk[i]!));
    view.setInt16(i * 2, Math.round(value < 0 ? value * 32768 : value * 32767), true);
  }
  wipe(chunk);
  return bytes;
}
