#!/usr/bin/python3
"""Known answers for the recovery words and the KSR1 code, computed with
Python's hashlib and base64 instead of our TypeScript. Run from ui/:
    test/vault/make_vectors.py > test/vault/vectors.ts"""
import base64
import hashlib
import json
import re
from pathlib import Path

WORDLIST = Path(__file__).resolve().parents[2] / "src" / "vault" / "wordlist.ts"
WORDS = re.findall(r'"([^"]+)"', WORDLIST.read_text(encoding="utf-8"))
assert len(WORDS) == 2048


def to_words(secret: bytes) -> list[str]:
    checksum_bits = len(secret) * 8 // 32
    number = int.from_bytes(secret, "big") << checksum_bits
    number |= hashlib.sha256(secret).digest()[0] >> (8 - checksum_bits)
    count = (len(secret) * 8 + checksum_bits) // 11
    return [WORDS[(number >> (11 * (count - 1 - i))) & 0x7FF] for i in range(count)]


def checksum_matches(words: list[str]) -> bool:
    number = 0
    for word in words:
        number = (number << 11) | WORDS.index(word)
    checksum_bits = len(words) * 11 // 33
    secret = (number >> checksum_bits).to_bytes(len(words) * 11 * 32 // 33 // 8, "big")
    expected = hashlib.sha256(secret).digest()[0] >> (8 - checksum_bits)
    return number & ((1 << checksum_bits) - 1) == expected


def base32(payload: bytes) -> str:
    return base64.b32encode(payload).decode("ascii").rstrip("=")


def to_code(secret: bytes) -> str:
    return "KSR1:" + base32(secret + hashlib.sha256(secret).digest()[:2])


SECRETS = [
    bytes(16),
    bytes([0xFF] * 16),
    bytes(range(16)),
    bytes(range(0xE0, 0x100)),
    bytes.fromhex("9e3779b97f4a7c15f39cc0605cedc8341082276bf3a27251f86c6a11d0c18e95"),
]

print("// Made by make_vectors.py with Python's hashlib and base64; do not edit by hand.")
print("export const vectors = [")
for secret in SECRETS:
    entry = {"hex": secret.hex(), "words": " ".join(to_words(secret)), "code": to_code(secret)}
    print("  " + json.dumps(entry, ensure_ascii=False) + ",")
print("];")

# Every word is on the list, but the order is wrong: only the checksum can tell.
for secret, swap in ((bytes(range(16)), (0, 1)), (SECRETS[4], (5, 17))):
    words = to_words(secret)
    i, j = swap
    words[i], words[j] = words[j], words[i]
    assert not checksum_matches(words)
    print(f"export const swapped{len(words)} = {json.dumps(' '.join(words), ensure_ascii=False)};")

# Valid Base32 of the secret with the second check byte flipped.
secret = bytes(range(16))
check = bytearray(hashlib.sha256(secret).digest()[:2])
check[1] ^= 0x01
print(f'export const wrongCheckByte = "KSR1:{base32(secret + bytes(check))}";')

# The unused bits after the last byte (1 of 145, 3 of 275) set to one.
alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"
for secret in (bytes(range(16)), SECRETS[4]):
    code = to_code(secret)
    last = alphabet.index(code[-1])
    assert last & 1 == 0
    print(f'export const trailingBitSet{len(code) - 5} = "{code[:-1] + alphabet[last | 1]}";')

fingerprint = hashlib.sha256("\n".join(WORDS).encode("utf-8")).hexdigest()
print(f'export const wordListSha256 = "{fingerprint}";')
