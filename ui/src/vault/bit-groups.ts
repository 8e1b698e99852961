// Recovery words and the recovery code both cut bytes into fixed-width groups
// of bits, most significant bit of the first byte first (11 bits per word,
// 5 bits per Base32 character).

/** Reads `count` groups of `width` bits; bits past the end of `bytes` read as zero. */
export function bitGroups(bytes: Uint8Array, width: number, count: number): Uint16Array {
  const groups = new Uint16Array(count);
  for (let group = 0; group < count; group += 1) {
    let value = 0;
    for (let bit = 0; bit < width; bit += 1) {
      const position = group * width + bit;
      const byte = bytes[position >> 3] ?? 0;
      value = (value << 1) | ((byte >> (7 - (position & 7))) & 1);
    }
    groups[group] = value;
  }
  return groups;
}

/** Packs groups of `width` bits into `length` bytes; null when a set bit would fall past the end. */
export function packBitGroups(groups: ArrayLike<number>, width: number, length: number): Uint8Array | null {
  const bytes = new Uint8Array(length);
  for (let group = 0; group < groups.length; group += 1) {
    const value = groups[group]!;
    for (let bit = 0; bit < width; bit += 1) {
      if (((value >> (width - 1 - bit)) & 1) === 0) continue;
      const position = group * width + bit;
      if (position >= length * 8) {
        bytes.fill(0);
        return null;
      }
      bytes[position >> 3]! |= 1 << (7 - (position & 7));
    }
  }
  return bytes;
}
