#!/usr/bin/python3
"""Opens a backup archive with the recovery words alone, written apart from
the program from the archive format: the word list, hashlib for the words'
checksum and the chunk-list digest, cryptography for HKDF and AES-GCM.

    open_backup.py ARCHIVE "twelve or twenty-four words"

Prints the sealed document; exits with 1 when the archive does not open.
"""
import base64
import hashlib
import json
import re
import sys
from pathlib import Path

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

WORDLIST = Path(__file__).resolve().parents[3] / "src" / "vault" / "wordlist.ts"
WORDS = re.findall(r'"([^"]+)"', WORDLIST.read_text(encoding="utf-8"))


def secret_of(words):
    number = 0
    for word in words:
        number = (number << 11) | WORDS.index(word)
    checksum_bits = len(words) * 11 // 33
    secret = (number >> checksum_bits).to_bytes(len(words) * 11 * 32 // 33 // 8, "big")
    if number & ((1 << checksum_bits) - 1) != hashlib.sha256(secret).digest()[0] >> (8 - checksum_bits):
        raise SystemExit("the words' checksum does not match")
    return secret


def open_archive(archive, secret):
    suffix = " k128" if len(secret) == 16 else ""
    salt = base64.b64decode(archive["salt"], validate=True)
    key = HKDF(hashes.SHA256(), 32, salt, f"talvoris backup v1{suffix}".encode()).derive(secret)
    ad = f'{archive["format"]}|{archive["version"]}|{archive["createdAt"]}'
    if archive["version"] == 2:
        names = "\n".join(sorted(set(archive["chunks"])))
        ad += "|" + base64.b64encode(hashlib.sha256(names.encode()).digest()).decode()
    nonce = base64.b64decode(archive["nonce"], validate=True)
    return AESGCM(key).decrypt(nonce, base64.b64decode(archive["ciphertext"], validate=True), ad.encode())


if __name__ == "__main__":
    archive = json.loads(Path(sys.argv[1]).read_text(encoding="utf-8"))
    try:
        sys.stdout.write(open_archive(archive, secret_of(sys.argv[2].split())).decode("utf-8"))
    except InvalidTag:
        sys.exit(1)
