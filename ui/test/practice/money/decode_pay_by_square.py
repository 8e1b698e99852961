"""Decodes a PAY by square text with Python's own lzma and zlib, independently
of the program's encoder, and prints the header, length and tab-separated
fields as JSON."""
import json
import lzma
import sys
import zlib

ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUV"

text = sys.stdin.read().strip()
bits = "".join(format(ALPHABET.index(char), "05b") for char in text)
data = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits) - len(bits) % 8, 8))
header, length = data[:2], int.from_bytes(data[2:4], "little")
decoder = lzma.LZMADecompressor(lzma.FORMAT_RAW, filters=[{"id": lzma.FILTER_LZMA1, "lc": 3, "lp": 0, "pb": 2, "dict_size": 1 << 16}])
block = decoder.decompress(data[4:], max_length=length)
crc, fields = int.from_bytes(block[:4], "little"), block[4:]
print(json.dumps({
    "header": header.hex(),
    "length": length,
    "decoded": len(block),
    "crc_ok": crc == zlib.crc32(fields),
    "fields": fields.decode("utf-8").split("\t"),
}, ensure_ascii=False))
