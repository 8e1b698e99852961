// Loudness of audio at 16 kHz in frames of 0.1 s, and the microphone level.

export const SAMPLE_RATE = 16_000;
export const FRAME_SAMPLES = 1_600;

/** Root mean square of samples[from, to). */
export function rms(samples: Float32Array, from = 0, to = samples.length): number {
  if (to <= from) return 0;
  let sum = 0;
  for (let i = from; i < to; i += 1) {
    const value = samples[i]!;
    sum += value * value;
  }
  return Math.sqrt(sum / (to - from));
}

/** The RMS of every whole frame; a partial frame at the end does not count. */
export function frameLoudness(samples: Float32Array): number[] {
  const count = Math.floor(samples.length / FRAME_SAMPLES);
  const loudness: number[] = [];
  for (let frame = 0; frame < count; frame += 1) {
    loudness.push(rms(samples, frame * FRAME_SAMPLES, (frame + 1) * FRAME_SAMPLES));
  }
  return loudness;
}

/** A block's level for the meter: -60 dB is 0, -10 dB and above is 1. */
export function blockLevel(block: Float32Array): number {
  const r = rms(block);
  if (r <= 0) return 0;
  return Math.min(1, Math.max(0, (20 * Math.log10(r) + 60) / 50));
}

export function peakOf(samples: Float32Array): number {
  let peak = 0;
  for (const value of samples) peak = Math.max(peak, Math.abs(value));
  return peak;
}

/**
 * Brings a block to 16 kHz the way the core does: the mean of the covered
 * inputs when reducing the rate, linear interpolation when raising it.
 */
export function resampleTo16k(input: Float32Array, rate: number, allocate: (length: number) => Float32Array): Float32Array {
  const n = input.length;
  const r = rate / SAMPLE_RATE;
  const output = allocate(Math.floor(n / r));
  for (let i = 0; i < output.length; i += 1) {
    const p = Math.floor(i * r);
    if (r > 1) {
      const end = Math.max(p + 1, Math.min(n, Math.floor((i + 1) * r)));
      let sum = 0;
      for (let k = p; k < end; k += 1) sum += input[k]!;
      output[i] = sum / (end - p);
    } else {
      const next = p + 1 < n ? input[p + 1]! : input[p]!;
      const weight = i * r - p;
      output[i] = input[p]! + (next - input[p]!) * weight;
    }
  }
  return output;
}
