// Cuts the running recording into chunks at natural pauses while the user is
// still speaking, so that recognition keeps up with speech.
import { audioBuffers, wipe } from "./audio-buffers";
import { FRAME_SAMPLES, frameLoudness } from "./audio-frames";

/** A cut is looked for once 5 s are buffered. */
export const MIN_CUT_SAMPLES = 80_000;
/** Without a pause, speech is cut at the latest after 15 s. */
export const MAX_CHUNK_SAMPLES = 240_000;
const FIRST_PAUSE_FRAME = 45;
const PAUSE_FRAMES = 5;
const FORCED_FROM_FRAME = 100;
const FORCED_TO_FRAME = 149;

/**
 * Where to cut a buffer, in samples, or null to wait for more audio. The
 * first pause of 0.5 s that ends at 4.5 s or later is cut in its middle;
 * without one, a buffer of 15 s is cut at its quietest frame between 10 s
 * and 15 s.
 */
export function cutPoint(buffer: Float32Array): number | null {
  if (buffer.length < MIN_CUT_SAMPLES) return null;
  const loudness = frameLoudness(buffer);
  const threshold = Math.max(0.006, 0.15 * Math.max(...loudness));
  let run = 0;
  for (let frame = FIRST_PAUSE_FRAME; frame < loudness.length; frame += 1) {
    run = loudness[frame]! < threshold ? run + 1 : 0;
    if (run === PAUSE_FRAMES) return (frame - Math.floor(PAUSE_FRAMES / 2)) * FRAME_SAMPLES;
  }
  if (buffer.length < MAX_CHUNK_SAMPLES) return null;
  let quietest = FORCED_TO_FRAME;
  for (let frame = FORCED_FROM_FRAME; frame < FORCED_TO_FRAME; frame += 1) {
    if (loudness[frame]! < loudness[quietest]!) quietest = frame;
  }
  return quietest * FRAME_SAMPLES;
}

/** Owns the blocks it is given: each is wiped once it has been copied on. */
export class Chunker {
  private blocks: Float32Array[] = [];
  private total = 0;

  /** Appends a block; returns the chunks that became complete, in order. */
  push(block: Float32Array): Float32Array[] {
    this.blocks.push(block);
    this.total += block.length;
    const chunks: Float32Array[] = [];
    while (this.total >= MIN_CUT_SAMPLES) {
      const joined = this.join();
      const cut = cutPoint(joined);
      if (cut === null) {
        this.blocks = [joined];
        break;
      }
      chunks.push(this.copy(joined, 0, cut));
      const rest = this.copy(joined, cut, joined.length);
      wipe(joined);
      this.blocks = [rest];
      this.total = rest.length;
    }
    return chunks;
  }

  /** Everything not yet emitted, as one chunk (possibly empty). */
  finish(): Float32Array {
    const rest = this.join();
    this.blocks = [];
    this.total = 0;
    return rest;
  }

  /** Wipes and forgets everything buffered. */
  clear(): void {
    for (const block of this.blocks) wipe(block);
    this.blocks = [];
    this.total = 0;
  }

  private join(): Float32Array {
    if (this.blocks.length === 1) return this.blocks[0]!;
    const joined = audioBuffers.samples(this.total);
    let offset = 0;
    for (const block of this.blocks) {
      joined.set(block, offset);
      offset += block.length;
      wipe(block);
    }
    this.blocks = [joined];
    return joined;
  }

  private copy(source: Float32Array, from: number, to: number): Float32Array {
    const part = audioBuffers.samples(to - from);
    part.set(source.subarray(from, to));
    return part;
  }
}
