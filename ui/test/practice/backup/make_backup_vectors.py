#!/usr/bin/python3
"""Archives and chunks sealed apart from the program (cryptography, hashlib,
hmac), with fixed salts and nonces. Run from ui/:
    test/practice/backup/make_backup_vectors.py > test/practice/backup/vectors.ts"""
import base64
import hashlib
import hmac
import json
import sys
from pathlib import Path

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

sys.path.insert(0, str(Path(__file__).resolve().parent))
from open_backup import WORDS  # noqa: E402  (the word list only)


def filler(name, size):
    out = b""
    counter = 0
    while len(out) < size:
        out += hashlib.sha256(f"{name}/{counter}".encode()).digest()
        counter += 1
    return out[:size]


def words_of(secret):
    checksum_bits = len(secret) * 8 // 32
    number = int.from_bytes(secret, "big") << checksum_bits
    number |= hashlib.sha256(secret).digest()[0] >> (8 - checksum_bits)
    count = (len(secret) * 8 + checksum_bits) // 11
    return " ".join(WORDS[(number >> (11 * (count - 1 - i))) & 0x7FF] for i in range(count))


def seal_archive(secret, payload, created_at, chunks, salt, nonce):
    suffix = " k128" if len(secret) == 16 else ""
    key = HKDF(hashes.SHA256(), 32, salt, f"talvoris backup v1{suffix}".encode()).derive(secret)
    version = 1 if chunks is None else 2
    ad = f"talvoris-backup|{version}|{created_at}"
    archive = {"format": "talvoris-backup", "version": version, "createdAt": created_at,
               "salt": base64.b64encode(salt).decode(), "nonce": base64.b64encode(nonce).decode()}
    if chunks is not None:
        listed = sorted(set(chunks))
        ad += "|" + base64.b64encode(hashlib.sha256("\n".join(listed).encode()).digest()).decode()
        archive["chunks"] = listed
    archive["ciphertext"] = base64.b64encode(AESGCM(key).encrypt(nonce, payload.encode(), ad.encode())).decode()
    return json.dumps(archive, ensure_ascii=False)


def seal_chunk(secret, piece, nonce):
    suffix = " k128" if len(secret) == 16 else ""
    info = f"talvoris backup chunks v1{suffix}|"
    enc = HKDF(hashes.SHA256(), 32, None, (info + "enc").encode()).derive(secret)
    naming = HKDF(hashes.SHA256(), 32, None, (info + "name").encode()).derive(secret)
    name = hmac.new(naming, piece, hashlib.sha256).hexdigest()
    return name, b"KSB1" + nonce + AESGCM(enc).encrypt(nonce, piece, b"KSB1|talvoris|" + name.encode())


print("// Made by make_backup_vectors.py with Python's cryptography, hashlib and hmac; do not edit by hand.")
archives, chunks = [], []
for secret in (filler("archive-24", 32), filler("archive-12", 16)):
    words = words_of(secret)
    pieces = [filler(f"piece-{len(secret)}-{i}", size) for i, size in enumerate((0, 45, 3000))]
    sealed = [seal_chunk(secret, piece, filler(f"nonce-{i}", 12)) for i, piece in enumerate(pieces)]
    for (name, blob), piece in zip(sealed, pieces):
        chunks.append({"words": words, "name": name, "piece": piece.hex(), "blob": blob.hex()})
    payload = json.dumps({"format": "talvoris-data", "version": 1, "text": "Zápis – ďakujem, „úvodzovky“ 🙂"}, ensure_ascii=False)
    for chunk_list in (None, [], [sealed[2][0], sealed[0][0], sealed[2][0]]):
        text = seal_archive(secret, payload, "2026-12-13T10:30", chunk_list,
                            filler(f"salt-{len(secret)}", 16), filler(f"nonce-{len(secret)}", 12))
        archives.append({"words": words, "text": text, "payload": payload})
    single = json.dumps({"format": "talvoris-subor", "version": 1, "name": "správa.csv"}, ensure_ascii=False)
    archives.append({"words": words, "text": seal_archive(secret, single, "2026-12-13T10:31", None,
                                                         filler("salt-s", 16), filler("nonce-s", 12)), "payload": single})
print(f"export const archiveVectors = {json.dumps(archives, ensure_ascii=False, indent=2)};")
print(f"export const chunkVectors = {json.dumps(chunks, ensure_ascii=False, indent=2)};")
