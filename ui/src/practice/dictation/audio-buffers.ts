// Every sample buffer of a dictation is allocated here and wiped here, so
// that no audio outlives its use and tests can watch each buffer.

export const audioBuffers = {
  samples(length: number): Float32Array {
    return new Float32Array(length);
  },
  bytes(length: number): Uint8Array {
    return new Uint8Array(length);
  },
};

export function wipe(buffer: Float32Array | Uint8Array): void {
  buffer.fill(0);
}
