// A raw LZMA1 stream (lc 3, lp 0, pb 2) that codes every byte as a literal.
// Payment QR texts are a few hundred bytes, so matches would gain little;
// the decoder is told the length, so the stream carries no end marker.

const PROB_BITS = 11;
const PROB_INIT = 1 << (PROB_BITS - 1);
const MOVE_BITS = 5;
const TOP = 2 ** 24;
const TWO_32 = 2 ** 32;
const LITERAL_CONTEXT_BITS = 3;
const POS_STATES = 4;

class RangeEncoder {
  private low = 0;
  private range = 0xffffffff;
  private cache = 0;
  private cacheSize = 1;
  readonly out: number[] = [];

  encodeBit(probs: Uint16Array, index: number, bit: number): void {
    const prob = probs[index]!;
    const bound = (this.range >>> PROB_BITS) * prob;
    if (bit === 0) {
      this.range = bound;
      probs[index] = prob + (((1 << PROB_BITS) - prob) >>> MOVE_BITS);
    } else {
      this.low += bound;
      this.range -= bound;
      probs[index] = prob - (prob >>> MOVE_BITS);
    }
    while (this.range < TOP) {
      this.range = (this.range * 256) >>> 0;
      this.shiftLow();
    }
  }

  flush(): void {
    for (let i = 0; i < 5; i += 1) this.shiftLow();
  }

  // `low` may carry into bit 32; bytes of 0xFF wait in the cache until the carry is known.
  private shiftLow(): void {
    if (this.low < 0xff000000 || this.low >= TWO_32) {
      const carry = this.low >= TWO_32 ? 1 : 0;
      let pending = this.cache;
      do {
        this.out.push((pending + carry) & 0xff);
        pending = 0xff;
      } while (--this.cacheSize !== 0);
      this.cache = Math.floor(this.low / TOP) & 0xff;
    }
    this.cacheSize += 1;
    this.low = (this.low % TOP) * 256;
  }
}

export function lzmaLiterals(data: Uint8Array): Uint8Array {
  const encoder = new RangeEncoder();
  // Only literals: the coder's state stays 0, so one row of "is match" flags is all it needs.
  const isMatch = new Uint16Array(POS_STATES).fill(PROB_INIT);
  const literals = new Uint16Array(0x300 << LITERAL_CONTEXT_BITS).fill(PROB_INIT);
  let previous = 0;
  for (const [position, byte] of data.entries()) {
    encoder.encodeBit(isMatch, position % POS_STATES, 0);
    const base = 0x300 * (previous >>> (8 - LITERAL_CONTEXT_BITS));
    let symbol = 1;
    for (let bit = 7; bit >= 0; bit -= 1) {
      const value = (byte >>> bit) & 1;
      encoder.encodeBit(literals, base + symbol, value);
      symbol = (symbol << 1) | value;
    }
    previous = byte;
  }
  encoder.flush();
  return Uint8Array.from(encoder.out);
}
